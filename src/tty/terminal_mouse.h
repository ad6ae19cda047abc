#ifndef TARNOWICK_TTY_TERMINAL_MOUSE_H_
#define TARNOWICK_TTY_TERMINAL_MOUSE_H_

#include <cstdint>
#include <optional>

#include "tty/key_decoder.h"

namespace trwk {

// Turns the terminal's mouse reports into the key codes of the PC mouse
// reader. On the PC each wait for a key puts the pointer back on cell
// (40,13); the pointer then reaching row 12 or above gives "up" (128), row
// 16 or below "down" (129), column 39 or left of it "left" (130), column 43
// or right of it "right" (131). A terminal cannot move the user's pointer,
// so a virtual pointer stands in for it: it starts each wait on (40,13) and
// moves as far as the real pointer moves. Buttons count when released: the
// left one gives 133, the right one 132; a movement that gives a code while
// a button is down wins over the button.
class MouseTranslator {
 public:
  static constexpr int kHomeColumn = 40;
  static constexpr int kHomeRow = 13;

  // A new wait for a key begins: the virtual pointer goes home.
  void StartWait();

  // The key code that a report gives, if any.
  std::optional<uint8_t> Feed(const MouseReport& report);

 private:
  std::optional<uint8_t> Move(int column, int row);

  int column_ = kHomeColumn;
  int row_ = kHomeRow;
  bool known_ = false;  // whether the real pointer's cell is known yet
  int real_column_ = 0;
  int real_row_ = 0;
  MouseReport::Button held_ = MouseReport::Button::kNone;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_MOUSE_H_
