#include "dos/key_decoder.h"

#include <string>
#include <vector>

#include "base/cp437.h"
#include "dos/scan_codes.h"

namespace trwk {

namespace {

constexpr uint8_t kEsc = 27;

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
InputEvent Named(NamedKey key, int modifier_param) {
  const int mods = modifier_param > 1 ? modifier_param - 1 : 0;
  Modifiers modifiers;
  modifiers.shift = (mods & 1) != 0;
  modifiers.alt = (mods & (2 | 8)) != 0;
  modifiers.ctrl = (mods & 4) != 0;
  return InputEvent::Key(KeyEvent::Scan(NamedKeyScan(key, modifiers)));
}

// The number keys of "ESC [ n ~".
std::optional<NamedKey> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return NamedKey::kHome;
    case 2:
      return NamedKey::kIns;
    case 3:
      return NamedKey::kDel;
    case 4:
    case 8:
      return NamedKey::kEnd;
    case 5:
      return NamedKey::kPgUp;
    case 6:
      return NamedKey::kPgDn;
    case 11:
      return NamedKey::kF1;
    case 12:
      return NamedKey::kF2;
    case 13:
      return NamedKey::kF3;
    case 14:
      return NamedKey::kF4;
    case 15:
      return NamedKey::kF5;
    case 17:
      return NamedKey::kF6;
    case 18:
      return NamedKey::kF7;
    case 19:
      return NamedKey::kF8;
    case 20:
      return NamedKey::kF9;
    case 21:
      return NamedKey::kF10;
    case 23:
      return NamedKey::kF11;
    case 24:
      return NamedKey::kF12;
    default:
      return std::nullopt;
  }
}

// The letter keys of "ESC [ x" and "ESC O x".
std::optional<NamedKey> LetterKey(uint8_t c) {
  switch (c) {
    case 'A':
      return NamedKey::kUp;
    case 'B':
      return NamedKey::kDown;
    case 'C':
      return NamedKey::kRight;
    case 'D':
      return NamedKey::kLeft;
    case 'H':
      return NamedKey::kHome;
    case 'F':
      return NamedKey::kEnd;
    case 'P':
      return NamedKey::kF1;
    case 'Q':
      return NamedKey::kF2;
    case 'R':
      return NamedKey::kF3;
    case 'S':
      return NamedKey::kF4;
    default:
      return std::nullopt;
  }
}

// Numeric parameters "1;5" of a control sequence; missing ones are 0.
std::vector<int> Parameters(const std::string& text) {
  std::vector<int> params(1, 0);
  for (char c : text) {
    if (c == ';' || c == ':') {
      params.push_back(0);
    } else if (c >= '0' && c <= '9' && params.back() < 100000) {
      params.back() = params.back() * 10 + (c - '0');
    }
  }
  return params;
}

MouseReport::Button ButtonOf(int code) {
  switch (code & 3) {
    case 0:
      return MouseReport::Button::kLeft;
    case 1:
      return MouseReport::Button::kMiddle;
    case 2:
      return MouseReport::Button::kRight;
    default:
      return MouseReport::Button::kNone;
  }
}

// A mouse report from its button code (modifier bits included), cell and
// whether it tells of a release.
InputEvent MouseEvent(int code, int column, int row, bool release) {
  MouseReport m;
  m.column = column;
  m.row = row;
  if (code & 64) {
    m.action = MouseReport::Action::kWheel;
    m.button = (code & 1) ? MouseReport::Button::kWheelDown
                          : MouseReport::Button::kWheelUp;
  } else if (code & 32) {
    m.action = MouseReport::Action::kMove;
    m.button = ButtonOf(code);
  } else if (release || (code & 3) == 3) {
    m.action = MouseReport::Action::kRelease;
    m.button = ButtonOf(code);
  } else {
    m.action = MouseReport::Action::kPress;
    m.button = ButtonOf(code);
  }
  return InputEvent::Mouse(m);
}

}  // namespace

std::optional<InputEvent> KeyDecoder::Next(ByteSource& source, int wait_ms) {
  const int b = source.Get(wait_ms);
  if (b == ByteSource::kNothing) return std::nullopt;
  if (b == ByteSource::kEnd) return InputEvent::End();
  const auto c = static_cast<uint8_t>(b);
  if (c == kEsc) return AfterEscape(source);
  if (c == 3) return InputEvent::Key(KeyEvent::Break());
  // Terminals send DEL for the Backspace key, some ^H; both are Backspace.
  if (c == 127 || c == 8) return InputEvent::Key(KeyEvent::Char(8));
  // Ctrl-@ (and Ctrl-Space) is an extended key on the PC.
  if (c == 0) return InputEvent::Key(KeyEvent::Scan(scan::kCtrlAt));
  if (c < 0x80) return InputEvent::Key(KeyEvent::Char(c));
  return Utf8Char(source, c);
}

std::optional<InputEvent> KeyDecoder::AfterEscape(ByteSource& source) {
  const int b = source.Get(escape_timeout_ms_);
  if (b < 0) return InputEvent::Key(KeyEvent::Char(kEsc));  // a lone Esc
  const auto c = static_cast<uint8_t>(b);
  if (c == '[') return ControlSequence(source);
  if (c == 'O') return Ss3Sequence(source);
  if (const uint8_t scan = AltScan(static_cast<char>(c)); scan != 0) {
    return InputEvent::Key(KeyEvent::Scan(scan));
  }
  // Esc followed quickly by a key that Alt does nothing with: both keys.
  source.Unget(c);
  return InputEvent::Key(KeyEvent::Char(kEsc));
}

std::optional<InputEvent> KeyDecoder::ControlSequence(ByteSource& source) {
  constexpr std::size_t kLongest = 32;
  std::string params;
  int b = source.Get(escape_timeout_ms_);
  if (b < 0) return std::nullopt;  // cut short: dropped
  if (b == 'M') return X10Mouse(source);
  if (b == '[') {
    // The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
    b = source.Get(escape_timeout_ms_);
    if (b >= 'A' && b <= 'E') {
      return Named(
          static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (b - 'A')),
          1);
    }
    return std::nullopt;
  }
  // Parameter and intermediate bytes, then the final byte. An overlong
  // sequence is still read to its end, so that none of it becomes keys.
  bool overlong = false;
  while (b >= 0x20 && b <= 0x3F) {
    if (params.size() < kLongest) {
      params.push_back(static_cast<char>(b));
    } else {
      overlong = true;
    }
    b = source.Get(escape_timeout_ms_);
  }
  if (b < 0x40 || b > 0x7E) {
    // Cut short or broken: dropped. A byte that cannot belong to the
    // sequence is left for the next key.
    if (b >= 0) source.Unget(static_cast<uint8_t>(b));
    return std::nullopt;
  }
  if (overlong) return std::nullopt;
  const auto final_byte = static_cast<uint8_t>(b);

  if (!params.empty() && params[0] == '<') {
    // SGR mouse: "ESC [ < code ; column ; row M" (press, move) or "m".
    if (final_byte != 'M' && final_byte != 'm') return std::nullopt;
    const std::vector<int> p = Parameters(params.substr(1));
    if (p.size() != 3 || p[1] < 1 || p[2] < 1) return std::nullopt;
    return MouseEvent(p[0], p[1], p[2], final_byte == 'm');
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) {
    return std::nullopt;  // another private sequence: not a key
  }
  const std::vector<int> p = Parameters(params);
  const int modifier = p.size() > 1 ? p[1] : 1;
  if (final_byte == '~') {
    if (auto key = TildeKey(p[0])) return Named(*key, modifier);
    return std::nullopt;
  }
  if (final_byte == 'Z')
    return InputEvent::Key(KeyEvent::Scan(scan::kShiftTab));
  if (auto key = LetterKey(final_byte)) return Named(*key, modifier);
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::Ss3Sequence(ByteSource& source) {
  int b = source.Get(escape_timeout_ms_);
  if (b < 0) return InputEvent::Key(KeyEvent::Scan(AltScan('O')));
  int modifier = 1;
  if (b >= '0' && b <= '9') {  // an old form with the modifier: "ESC O 5 P"
    modifier = b - '0';
    b = source.Get(escape_timeout_ms_);
    if (b < 0) return std::nullopt;
  }
  const auto c = static_cast<uint8_t>(b);
  if (auto key = LetterKey(c)) return Named(*key, modifier);
  if (c == 'M') return InputEvent::Key(KeyEvent::Char(13));  // keypad Enter
  if (c >= 'j' && c <= 'y') {
    // The keypad in application mode: * + , - . / and 0 to 9.
    return InputEvent::Key(KeyEvent::Char(static_cast<uint8_t>(c - 'j' + '*')));
  }
  if (c == 'X') return InputEvent::Key(KeyEvent::Char('='));
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::X10Mouse(ByteSource& source) {
  int raw[3];
  for (int& r : raw) {
    r = source.Get(escape_timeout_ms_);
    if (r < 32) return std::nullopt;  // cut short
  }
  return MouseEvent(raw[0] - 32, raw[1] - 32, raw[2] - 32, false);
}

std::optional<InputEvent> KeyDecoder::Utf8Char(ByteSource& source,
                                               uint8_t lead) {
  int follow;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;  // not the start of a UTF-8 character
  }
  for (int i = 0; i < follow; ++i) {
    const int b = source.Get(escape_timeout_ms_);
    if (b < 0) return std::nullopt;
    if ((b & 0xC0) != 0x80) {
      source.Unget(static_cast<uint8_t>(b));  // the start of the next key
      return std::nullopt;
    }
    cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
  }
  const int byte = UnicodeToCp437High(cp);
  if (byte < 0) return std::nullopt;
  return InputEvent::Key(KeyEvent::Char(static_cast<uint8_t>(byte)));
}

}  // namespace trwk
