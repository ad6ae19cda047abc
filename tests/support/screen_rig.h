#ifndef TARNOWICK_TESTS_SUPPORT_SCREEN_RIG_H_
#define TARNOWICK_TESTS_SUPPORT_SCREEN_RIG_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/colours.h"
#include "base/key_event.h"
#include "base/text_screen.h"
#include "ports/break_flag.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/scripted_terminal.h"

namespace trwk::testing {

// Keeps the screen as it was at every key read, so that a test can look at
// a field in the middle of its edit.
class RecordingTerminal : public ScriptedTerminal {
 public:
  KeyEvent ReadKey(const TextScreen& screen) override {
    screens_at_keys_.push_back(screen);
    return ScriptedTerminal::ReadKey(screen);
  }
  void PressAll(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) Press(key);
  }
  const std::vector<TextScreen>& screens_at_keys() const {
    return screens_at_keys_;
  }

 private:
  std::vector<TextScreen> screens_at_keys_;
};

// A console and window kit over a scripted terminal: the one setup of
// every test that draws through them.
struct ScreenRig {
  // Leaves the screen as the configuration step leaves it for the steps
  // after it: every cell blank in white on blue, and the console writing
  // white on blue.
  ScreenRig& WhiteOnBlue() {
    kit.FillArea(1, 1, kScreenColumns, kScreenRows, kWhite, kBlue);
    console.SetTextBackground(kBlue);
    console.SetTextColour(kWhite);
    return *this;
  }

  RecordingTerminal terminal;
  BreakFlag break_flag;
  TextScreen screen;
  Console console{screen, terminal, break_flag};
  WindowKit kit{console};
};

// Key scripts: ordinary keys from text, joined with named keys.
inline std::vector<KeyEvent> Typed(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(KeyEvent::Char(static_cast<uint8_t>(c)));
  return keys;
}
inline std::vector<KeyEvent> Keys(
    std::initializer_list<std::vector<KeyEvent>> parts) {
  std::vector<KeyEvent> keys;
  for (const auto& part : parts)
    keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

inline constexpr KeyEvent kHomeKey = KeyEvent::Scan(scan::kHome);
inline constexpr KeyEvent kEndKey = KeyEvent::Scan(scan::kEnd);
inline constexpr KeyEvent kLeftKey = KeyEvent::Scan(scan::kLeft);
inline constexpr KeyEvent kRightKey = KeyEvent::Scan(scan::kRight);
inline constexpr KeyEvent kInsKey = KeyEvent::Scan(scan::kIns);
inline constexpr KeyEvent kDelKey = KeyEvent::Scan(scan::kDel);
inline constexpr KeyEvent kAltDKey = KeyEvent::Scan(scan::kAltD);
inline constexpr KeyEvent kEnterKey = KeyEvent::Char(13);
inline constexpr KeyEvent kEscKey = KeyEvent::Char(27);
inline constexpr KeyEvent kBackspaceKey = KeyEvent::Char(8);

inline constexpr char kPad = static_cast<char>(250);

// `text` followed by PadChar up to `length` cells.
inline std::string Padded(std::string_view text, std::size_t length) {
  std::string cells(text);
  cells.append(length - cells.size(), kPad);
  return cells;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_SCREEN_RIG_H_
