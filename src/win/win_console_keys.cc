#include "win/win_console_keys.h"

#include <array>

#include "base/cp437.h"

namespace trwk {

namespace {

// The scan codes of a key plain, with Shift, with Ctrl and with Alt, as the
// PC keyboard gives them.
struct ScanCodes {
  WORD virtual_key;
  uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, 22> kNamedKeys = {{
    {VK_UP, 72, 72, 141, 152},     {VK_DOWN, 80, 80, 145, 160},
    {VK_RIGHT, 77, 77, 116, 157},  {VK_LEFT, 75, 75, 115, 155},
    {VK_HOME, 71, 71, 119, 151},   {VK_END, 79, 79, 117, 159},
    {VK_INSERT, 82, 82, 146, 162}, {VK_DELETE, 83, 83, 147, 163},
    {VK_PRIOR, 73, 73, 132, 153},  // PgUp
    {VK_NEXT, 81, 81, 118, 161},   // PgDn
    {VK_F1, 59, 84, 94, 104},      {VK_F2, 60, 85, 95, 105},
    {VK_F3, 61, 86, 96, 106},      {VK_F4, 62, 87, 97, 107},
    {VK_F5, 63, 88, 98, 108},      {VK_F6, 64, 89, 99, 109},
    {VK_F7, 65, 90, 100, 110},     {VK_F8, 66, 91, 101, 111},
    {VK_F9, 67, 92, 102, 112},     {VK_F10, 68, 93, 103, 113},
    {VK_F11, 133, 135, 137, 139},  {VK_F12, 134, 136, 138, 140},
}};

// Scan codes of the letter keys A to Z, which Alt+letter gives.
constexpr std::array<uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Alt with an ordinary key: its scan code, or 0 when the PC has none.
uint8_t AltScan(WORD virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    return kLetterScan[virtual_key - 'A'];
  }
  if (virtual_key >= '1' && virtual_key <= '9') {
    return static_cast<uint8_t>(120 + (virtual_key - '1'));
  }
  if (virtual_key == '0') return 129;
  if (virtual_key == VK_OEM_MINUS) return 130;
  if (virtual_key == VK_OEM_PLUS) return 131;  // the "=" key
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
  for (const ScanCodes& codes : kNamedKeys) {
    if (codes.virtual_key != key.wVirtualKeyCode) continue;
    return KeyEvent::Scan(alt     ? codes.alt
                          : ctrl  ? codes.ctrl
                          : shift ? codes.shift
                                  : codes.plain);
  }
  if (alt) {
    if (const uint8_t scan = AltScan(key.wVirtualKeyCode); scan != 0) {
      return KeyEvent::Scan(scan);
    }
  }
  const char32_t c = static_cast<char16_t>(key.uChar.UnicodeChar);
  if (key.wVirtualKeyCode == VK_TAB && shift) return KeyEvent::Scan(15);
  if (c == 3 || (ctrl && key.wVirtualKeyCode == VK_CANCEL)) {
    return KeyEvent::Break();
  }
  // Ctrl-@ (and Ctrl-Space) is an extended key on the PC.
  if (ctrl && (key.wVirtualKeyCode == VK_SPACE || key.wVirtualKeyCode == '2')) {
    return KeyEvent::Scan(3);
  }
  if (c == 0) return std::nullopt;  // a modifier key alone, or a dead key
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
  const DWORD pressed = now & ~buttons_;
  const DWORD released = buttons_ & ~now;
  buttons_ = now;
  const int column = mouse.dwMousePosition.X + 1;
  const int row = mouse.dwMousePosition.Y + 1;
  if (released != 0) {
    pointer_.Move(column, row);
    const DWORD button = held_;
    held_ = 0;
    if ((released & button) == 0) return std::nullopt;
    return KeyEvent::Mouse(button == kLeft ? mouse::kLeftButton
                                           : mouse::kRightButton);
  }
  if (const std::optional<uint8_t> code = pointer_.Move(column, row)) {
    held_ = 0;  // the movement wins
    return KeyEvent::Mouse(*code);
  }
  if (pressed != 0) held_ = (pressed & kLeft) != 0 ? kLeft : kRight;
  return std::nullopt;
}

}  // namespace trwk
