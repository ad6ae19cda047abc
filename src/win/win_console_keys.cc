/*
 * Translates each console input record into at most one key event; Feed sends key records to Key
 * and mouse records to Mouse, and other records give nothing. Key keeps no state, and the order of
 * its tests decides what a record means: named keys, Alt keys, special combinations, then the
 * character itself. Mouse works across records: buttons_ holds the last button state, and held_
 * the press that still awaits its release. StartWait resets the pointer but leaves both of these
 * alone.
 */
#include "win/win_console_keys.h"

#include "base/cp437.h"
#include "dos/scan_codes.h"

namespace trwk {

namespace {

// The extended keys by their virtual key codes.
struct VirtualKeyName {
  WORD virtual_key;
  NamedKey key;
};
constexpr VirtualKeyName kNamedKeys[] = {
    {VK_UP, NamedKey::kUp},       {VK_DOWN, NamedKey::kDown},
    {VK_RIGHT, NamedKey::kRight}, {VK_LEFT, NamedKey::kLeft},
    {VK_HOME, NamedKey::kHome},   {VK_END, NamedKey::kEnd},
    {VK_INSERT, NamedKey::kIns},  {VK_DELETE, NamedKey::kDel},
    {VK_PRIOR, NamedKey::kPgUp},  {VK_NEXT, NamedKey::kPgDn},
    {VK_F1, NamedKey::kF1},       {VK_F2, NamedKey::kF2},
    {VK_F3, NamedKey::kF3},       {VK_F4, NamedKey::kF4},
    {VK_F5, NamedKey::kF5},       {VK_F6, NamedKey::kF6},
    {VK_F7, NamedKey::kF7},       {VK_F8, NamedKey::kF8},
    {VK_F9, NamedKey::kF9},       {VK_F10, NamedKey::kF10},
    {VK_F11, NamedKey::kF11},     {VK_F12, NamedKey::kF12},
};

// Alt with an ordinary key: its scan code, or 0 when the PC has none.
uint8_t AltScanOf(WORD virtual_key) {
  // Letters and digits have their own characters as virtual key codes.
  if ((virtual_key >= 'A' && virtual_key <= 'Z') ||
      (virtual_key >= '0' && virtual_key <= '9')) {
    return AltScan(static_cast<char>(virtual_key));
  }
  if (virtual_key == VK_OEM_MINUS) return AltScan('-');
  if (virtual_key == VK_OEM_PLUS) return AltScan('=');  // the "=" key
  return 0;
}

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

}  // namespace

void ConsoleKeys::StartWait() { pointer_.GoHome(); }

std::optional<KeyEvent> ConsoleKeys::Feed(const INPUT_RECORD& record) {
  if (record.EventType == KEY_EVENT) return Key(record.Event.KeyEvent);
  if (record.EventType == MOUSE_EVENT) return Mouse(record.Event.MouseEvent);
  return std::nullopt;
}

std::optional<KeyEvent> ConsoleKeys::Key(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return std::nullopt;
  const DWORD state = key.dwControlKeyState;
  // AltGr arrives as Ctrl+Alt and types a character: that is no Alt key.
  const bool alt = (state & kAlt) != 0 && (state & kCtrl) == 0;
  const bool ctrl = (state & kCtrl) != 0 && (state & kAlt) == 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  // Named keys come first because their records carry no character and would be dropped by the c
  // == 0 test.
  for (const VirtualKeyName& named : kNamedKeys) {
    if (named.virtual_key != key.wVirtualKeyCode) continue;
    return KeyEvent::Scan(NamedKeyScan(named.key, {shift, ctrl, alt}));
  }
  if (alt) {
    // A key without a scan code falls through and is taken by its character.
    if (const uint8_t scan = AltScanOf(key.wVirtualKeyCode); scan != 0) {
      return KeyEvent::Scan(scan);
    }
  }
  const char32_t c = static_cast<char16_t>(key.uChar.UnicodeChar);
  // Shift+Tab carries the character 9 and would otherwise pass as a plain Tab.
  if (key.wVirtualKeyCode == VK_TAB && shift)
    return KeyEvent::Scan(scan::kShiftTab);
  if (c == 3 || (ctrl && key.wVirtualKeyCode == VK_CANCEL)) {
    return KeyEvent::Break();
  }
  // Ctrl-@ (and Ctrl-Space) is an extended key on the PC.
  if (ctrl && (key.wVirtualKeyCode == VK_SPACE || key.wVirtualKeyCode == '2')) {
    return KeyEvent::Scan(scan::kCtrlAt);
  }
  if (c == 0) return std::nullopt;  // a modifier key alone, or a dead key
  // The console gives 127 for Ctrl+Backspace; it becomes 8, the plain Backspace code.
  if (c == 127) return KeyEvent::Char(8);
  if (c < 0x80) return KeyEvent::Char(static_cast<uint8_t>(c));
  const int byte = UnicodeToCp437High(c);
  if (byte < 0) return std::nullopt;  // no place in code page 437
  return KeyEvent::Char(static_cast<uint8_t>(byte));
}

std::optional<KeyEvent> ConsoleKeys::Mouse(const MOUSE_EVENT_RECORD& mouse) {
  if ((mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0) {
    return std::nullopt;
  }
  constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
  constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
  const DWORD now = mouse.dwButtonState & (kLeft | kRight);
  // A bit set now but not before is a press, the reverse a release: from left to left and right,
  // pressed is right and released is 0.
  const DWORD pressed = now & ~buttons_;
  const DWORD released = buttons_ & ~now;
  buttons_ = now;
  const int column = mouse.dwMousePosition.X + 1;
  const int row = mouse.dwMousePosition.Y + 1;
  if (released != 0) {
    // The pointer must follow the mouse here too, but a code from this move is dropped: the
    // release decides the event.
    pointer_.Move(column, row);
    const DWORD button = held_;
    held_ = 0;
    // held_ is 0 when a movement won, and names another button when that one was pressed later;
    // either way nothing is reported.
    if ((released & button) == 0) return std::nullopt;
    return KeyEvent::Mouse(button == kLeft ? mouse::kLeftButton
                                           : mouse::kRightButton);
  }
  if (const std::optional<uint8_t> code = pointer_.Move(column, row)) {
    held_ = 0;  // the movement wins
    return KeyEvent::Mouse(*code);
  }
  // A press is only remembered; left wins when both go down in one record.
  if (pressed != 0) held_ = (pressed & kLeft) != 0 ? kLeft : kRight;
  return std::nullopt;
}

}  // namespace trwk
