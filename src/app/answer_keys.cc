/*
 * Both forms of Answer append to one queue; ReadKey takes from its front and turns to the wrapped
 * terminal once the queue is empty.
 */
#include "app/answer_keys.h"

#include <cstdint>

namespace trwk {

void AnswerKeys::Answer(std::string_view keys) {
  for (const char c : keys) {
    answers_.push_back(KeyEvent::Char(static_cast<uint8_t>(c)));
  }
}

void AnswerKeys::Answer(std::span<const KeyEvent> keys) {
  answers_.insert(answers_.end(), keys.begin(), keys.end());
}

KeyEvent AnswerKeys::ReadKey(const TextScreen& screen) {
  if (answers_.empty()) return terminal_.ReadKey(screen);
  terminal_.ShowNow(screen);
  const KeyEvent key = answers_.front();
  answers_.pop_front();
  return key;
}

}  // namespace trwk
