#ifndef TARNOWICK_WIN_WIN_CONSOLE_KEYS_H_
#define TARNOWICK_WIN_WIN_CONSOLE_KEYS_H_

#include <windows.h>

#include <cstdint>
#include <optional>

#include "base/key_event.h"
#include "base/virtual_pointer.h"

namespace trwk {

// Turns the console's input records into key events in the PC keyboard's
// terms, the same codes the POSIX terminal gives: ordinary keys as code page
// 437 bytes, the cursor, editing and function keys as scan codes (with
// Shift, Ctrl and Alt as the PC gives them), Alt+letter as the letter key's
// scan code, Ctrl-C as a break.
//
// The mouse gives the codes of the PC mouse reader: a virtual pointer
// (base/virtual_pointer.h) gives the movement codes. Buttons count when
// released: left 133, right 132; a movement that gives a code while a
// button is down wins over the button.
class ConsoleKeys {
 public:
  // A new wait for a key begins: the virtual pointer goes home.
  void StartWait();

  // The key event that a record gives, if any.
  std::optional<KeyEvent> Feed(const INPUT_RECORD& record);

 private:
  std::optional<KeyEvent> Key(const KEY_EVENT_RECORD& key);
  std::optional<KeyEvent> Mouse(const MOUSE_EVENT_RECORD& mouse);
  VirtualPointer pointer_;
  DWORD buttons_ = 0;  // the buttons down at the last report
  DWORD held_ = 0;     // the button whose release counts, if any
};

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_CONSOLE_KEYS_H_
