/*
 * Hands queued keys to the program first in, first out, and stores each pause's length and screen
 * at matching indexes.
 */
#include "support/scripted_terminal.h"

namespace trwk::testing {

void ScriptedTerminal::Type(std::string_view text) {
  for (char c : text) keys_.push_back(KeyEvent::Char(static_cast<uint8_t>(c)));
}

KeyEvent ScriptedTerminal::ReadKey(const TextScreen&) {
  // Calling front() on an empty deque is undefined, so this test must come first.
  if (keys_.empty()) return KeyEvent::EndOfInput();
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::Pause(const TextScreen& screen, int ms) {
  pauses_.push_back(ms);
  paused_screens_.push_back(screen);
}

DateTime SampleMoment() {
  DateTime t;
  t.year = 1993;
  t.month = 7;
  t.day = 6;
  t.weekday = 2;
  t.hour = 9;
  t.minute = 30;
  t.second = 0;
  return t;
}

}  // namespace trwk::testing
