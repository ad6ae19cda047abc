/*
 * Settles line ends and ASCII byte by byte, and hands higher bytes to the UTF-8 decoder.
 */
#include "dos/stream_keys.h"

namespace trwk {

StreamKeys::Step StreamKeys::Next(ByteSource& source) {
  for (;;) {
    const int b = source.Get(-1);
    if (b == ByteSource::kNothing) return {Step::Kind::kNothing, {}};
    if (b == ByteSource::kEnd) {
      return {Step::Kind::kKey, KeyEvent::EndOfInput()};
    }
    // Kept across calls: CR gives Enter at once, the next call skips its LF.
    const bool lf_after_cr = b == '\n' && after_cr_;
    after_cr_ = b == '\r';
    if (lf_after_cr) continue;
    if (b == '\r' || b == '\n') return {Step::Kind::kKey, KeyEvent::Char(13)};
    // ASCII bypasses the decoder, so byte 27 starts no escape sequence and byte 3 is no break.
    if (b < 0x80) {
      return {Step::Kind::kKey, KeyEvent::Char(static_cast<uint8_t>(b))};
    }
    // UTF-8, mapped to code page 437 as typed keys are.
    source.Unget(static_cast<uint8_t>(b));
    const std::optional<InputEvent> event = utf8_.Next(source, -1);
    if (event && event->kind == InputEvent::Kind::kKey) {
      return {Step::Kind::kKey, event->key};
    }
    return {Step::Kind::kDropped, {}};
  }
}

}  // namespace trwk
