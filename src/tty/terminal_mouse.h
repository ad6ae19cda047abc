#ifndef TARNOWICK_TTY_TERMINAL_MOUSE_H_
#define TARNOWICK_TTY_TERMINAL_MOUSE_H_

#include <cstdint>
#include <optional>

#include "base/virtual_pointer.h"
#include "dos/key_decoder.h"

namespace trwk {

// Turns the terminal's mouse reports into the key codes of the PC mouse
// reader. A terminal cannot move the user's pointer, so a virtual pointer
// (base/virtual_pointer.h) gives the movement codes. Buttons count when
// released: the left one gives 133, the right one 132; a movement that gives
// a code while a button is down wins over the button.
class MouseTranslator {
 public:
  // A new wait for a key begins: the virtual pointer goes home.
  void StartWait();

  // The key code that a report gives, if any.
  std::optional<uint8_t> Feed(const MouseReport& report);

 private:
  VirtualPointer pointer_;
  MouseReport::Button held_ = MouseReport::Button::kNone;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_MOUSE_H_
