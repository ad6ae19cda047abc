#ifndef TARNOWICK_BASE_KEY_EVENT_H_
#define TARNOWICK_BASE_KEY_EVENT_H_

#include <cstdint>

namespace trwk {

// One keyboard or mouse action as the PC keyboard would deliver it.
struct KeyEvent {
  enum class Kind : uint8_t {
    kChar,        // an ordinary key: value is its code page 437 byte
    kScan,        // an extended key: value is the keyboard scan code
    kMouse,       // a mouse action: value is the key code, 128 to 133
    kBreak,       // Ctrl-C or Ctrl-Break was pressed
    kEndOfInput,  // the input has ended for good; ends the run like a break
  };
  Kind kind = Kind::kChar;
  uint8_t value = 0;

  static constexpr KeyEvent Char(uint8_t c) { return {Kind::kChar, c}; }
  static constexpr KeyEvent Scan(uint8_t s) { return {Kind::kScan, s}; }
  static constexpr KeyEvent Mouse(uint8_t code) { return {Kind::kMouse, code}; }
  static constexpr KeyEvent Break() { return {Kind::kBreak, 0}; }
  static constexpr KeyEvent EndOfInput() { return {Kind::kEndOfInput, 0}; }

  constexpr bool IsChar(uint8_t c) const {
    return kind == Kind::kChar && value == c;
  }
  constexpr bool IsMouse(uint8_t code) const {
    return kind == Kind::kMouse && value == code;
  }

  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Codes of the ordinary keys the program knows by name.
namespace ascii {
inline constexpr uint8_t kCtrlA = 1;
inline constexpr uint8_t kCtrlD = 4;
inline constexpr uint8_t kCtrlF = 6;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kCtrlS = 19;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kBlank = 32;  // the first printable code
}  // namespace ascii

// Scan codes of the extended keys the program knows by name.
namespace scan {
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
// Alt+letter gives the letter key's scan code.
inline constexpr uint8_t kAltD = 32;
}  // namespace scan

// Mouse actions, by the key codes the PC's mouse-aware key reader gives.
namespace mouse {
inline constexpr uint8_t kUp = 128;
inline constexpr uint8_t kDown = 129;
inline constexpr uint8_t kLeft = 130;
inline constexpr uint8_t kRight = 131;
inline constexpr uint8_t kRightButton = 132;
inline constexpr uint8_t kLeftButton = 133;
}  // namespace mouse

}  // namespace trwk

#endif  // TARNOWICK_BASE_KEY_EVENT_H_
