#ifndef TARNOWICK_DOS_SCAN_CODES_H_
#define TARNOWICK_DOS_SCAN_CODES_H_

#include <cstdint>

namespace trwk {

// The PC keyboard's extended keys, whatever a host calls them.
enum class NamedKey : uint8_t {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kIns,
  kDel,
  kPgUp,
  kPgDn,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// What the PC keyboard holds down with a key. With more than one, Alt wins
// over Ctrl and Ctrl over Shift, as the PC's key reader has it.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The scan code the PC keyboard gives for `key` with `modifiers`.
uint8_t NamedKeyScan(NamedKey key, Modifiers modifiers = {});

// Alt with an ordinary key ("a" to "z" in either case, "0" to "9", "-" and
// "="): its scan code, or 0 when the PC has none.
uint8_t AltScan(char c);

// Extended keys without a name of their own in the table.
namespace scan {
inline constexpr uint8_t kCtrlAt = 3;     // Ctrl-@ and Ctrl-Space
inline constexpr uint8_t kShiftTab = 15;  // Shift-Tab
}  // namespace scan

}  // namespace trwk

#endif  // TARNOWICK_DOS_SCAN_CODES_H_
