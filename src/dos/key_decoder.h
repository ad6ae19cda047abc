#ifndef TARNOWICK_DOS_KEY_DECODER_H_
#define TARNOWICK_DOS_KEY_DECODER_H_

#include <cstdint>
#include <optional>

#include "base/key_event.h"

namespace trwk {

// A mouse report as the terminal sends it (xterm's SGR or X10 encoding).
struct MouseReport {
  enum class Action : uint8_t { kPress, kRelease, kMove, kWheel };
  enum class Button : uint8_t {
    kNone,
    kLeft,
    kMiddle,
    kRight,
    kWheelUp,
    kWheelDown
  };
  Action action = Action::kMove;
  Button button = Button::kNone;
  int column = 1;  // terminal cell, 1-based
  int row = 1;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// One thing the user did at the terminal.
struct InputEvent {
  enum class Kind : uint8_t { kKey, kMouse, kEnd };
  Kind kind = Kind::kKey;
  KeyEvent key;
  MouseReport mouse;

  static InputEvent Key(KeyEvent k) { return {Kind::kKey, k, {}}; }
  static InputEvent Mouse(MouseReport m) { return {Kind::kMouse, {}, m}; }
  static InputEvent End() { return {Kind::kEnd, {}, {}}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Where the decoder's bytes come from.
class ByteSource {
 public:
  static constexpr int kNothing = -1;  // no byte came in the time allowed
  static constexpr int kEnd = -2;      // the input has ended for good

  virtual ~ByteSource() = default;
  // The next byte (0 to 255), kNothing or kEnd. Waits at most timeout_ms;
  // a negative timeout waits as long as it takes.
  virtual int Get(int timeout_ms) = 0;
  // Puts a byte back; the next Get returns it at once.
  virtual void Unget(uint8_t byte) = 0;
};

// Turns the bytes a terminal sends into key events in the PC keyboard's
// terms: ordinary keys as code page 437 bytes, the cursor, editing and
// function keys as scan codes (with Shift, Ctrl and Alt as the PC gives
// them), Alt+letter as the letter key's scan code, Ctrl-C as a break.
// Typed UTF-8 is mapped back to code page 437; what has no place there is
// dropped, and so are sequences the decoder does not know.
class KeyDecoder {
 public:
  // The longest gap inside one escape sequence. A lone Esc is known as such
  // when nothing follows within this time.
  static constexpr int kDefaultEscapeTimeoutMs = 40;

  explicit KeyDecoder(int escape_timeout_ms = kDefaultEscapeTimeoutMs)
      : escape_timeout_ms_(escape_timeout_ms) {}

  // Reads one event, waiting at most wait_ms (negative: no limit) for its
  // first byte. Empty when nothing came in time or the bytes that came mean
  // nothing.
  std::optional<InputEvent> Next(ByteSource& source, int wait_ms);

 private:
  std::optional<InputEvent> AfterEscape(ByteSource& source);
  std::optional<InputEvent> ControlSequence(ByteSource& source);
  std::optional<InputEvent> Ss3Sequence(ByteSource& source);
  std::optional<InputEvent> X10Mouse(ByteSource& source);
  std::optional<InputEvent> Utf8Char(ByteSource& source, uint8_t lead);

  int escape_timeout_ms_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOS_KEY_DECODER_H_
