// The terminal input decoder on any byte stream, followed through the mouse
// translation and the window kit's key reader as the interactive terminal
// does.
//
// The first input byte is a pause mark: wherever it stands in the rest,
// the source reports that no byte came in the time allowed. After the last
// byte the input has ended for good.
//
// Properties:
//  - every event is a key (char, scan code or break), a mouse report or the
//    end of the input; a scan code is either kept by the key reader or one
//    of those the PC's key reader drops too; mouse reports give only the mouse
//    codes 128 to 133;
//  - the first byte of an event alone decides ordinary keys: Ctrl-C is a
//    break, DEL and ^H are Backspace, other ASCII is itself; Char 0 never
//    comes (the PC gives Ctrl-@ as an extended key);
//  - no waiting without end: only the first read of an event may wait
//    without a limit, once a read has reported no byte the event is over,
//    every event but the end takes at least one byte, and a byte put back
//    is the one just read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/key_event.h"
#include "dos/key_decoder.h"
#include "fuzz/fuzz_check.h"
#include "screen/window_kit.h"
#include "tty/terminal_mouse.h"

namespace {

using trwk::ByteSource;
using trwk::InputEvent;
using trwk::KeyEvent;

class FuzzSource : public ByteSource {
 public:
  FuzzSource(std::string_view bytes, int pause_mark)
      : bytes_(bytes), pause_mark_(pause_mark) {}

  // A new event begins.
  void StartEvent() {
    reads_ = 0;
    gave_nothing_ = false;
    first_ = -1;
  }

  int Get(int timeout_ms) override {
    // Only the first read of an event may wait for as long as it takes.
    FUZZ_CHECK(reads_ == 0 || timeout_ms >= 0);
    // Once nothing came, the decoder must not ask again in the same event.
    FUZZ_CHECK(!gave_nothing_);
    const bool first = reads_++ == 0;
    if (has_put_back_) {
      has_put_back_ = false;
      last_ = put_back_;
      if (first) first_ = put_back_;
      return put_back_;
    }
    if (next_ >= bytes_.size()) {
      gave_nothing_ = true;
      last_ = -1;
      return kEnd;
    }
    const auto byte = static_cast<uint8_t>(bytes_[next_++]);
    if (byte == pause_mark_) {
      gave_nothing_ = true;
      last_ = -1;
      return kNothing;
    }
    ++taken_;
    last_ = byte;
    if (first) first_ = byte;
    return byte;
  }

  void Unget(uint8_t byte) override {
    FUZZ_CHECK(!has_put_back_);
    FUZZ_CHECK(last_ == byte);
    has_put_back_ = true;
    put_back_ = byte;
    last_ = -1;
  }

  // Bytes taken for good: read and not put back.
  std::size_t taken() const { return taken_ - (has_put_back_ ? 1 : 0); }
  // How far the input has been read, pauses included.
  std::size_t position() const { return next_ - (has_put_back_ ? 1 : 0); }
  bool ended() const { return next_ >= bytes_.size() && !has_put_back_; }
  // The event's first byte, or -1 when its first read gave none.
  int first() const { return first_; }

 private:
  std::string_view bytes_;
  int pause_mark_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
  bool has_put_back_ = false;
  uint8_t put_back_ = 0;
  int last_ = -1;
  int reads_ = 0;
  bool gave_nothing_ = false;
  int first_ = -1;
};

void CheckKey(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::kChar:
      FUZZ_CHECK(key.value != 0);
      return;
    case KeyEvent::Kind::kScan:
      // A scan code the key reader keeps, or one it drops as the PC's key
      // reader does: Ctrl-@ (3) and the Ctrl and Alt cursor and editing
      // keys (141 to 166). Any other would be a key lost for no reason.
      FUZZ_CHECK(trwk::KeyReaderKeeps(key.value) || key.value == 3 ||
                 (key.value >= 141 && key.value <= 166));
      return;
    case KeyEvent::Kind::kBreak:
      return;
    case KeyEvent::Kind::kMouse:
    case KeyEvent::Kind::kEndOfInput:
      // Only the terminal makes these, from mouse reports and the end.
      FUZZ_CHECK(false);
  }
}

// What the event's first byte alone decides.
void CheckFirstByte(uint8_t first, const std::optional<InputEvent>& event) {
  if (first == 27 || first >= 0x80) {
    if (first >= 0x80 && event) {
      // Typed UTF-8 maps to code page 437 above 127, or is dropped.
      FUZZ_CHECK(event->kind == InputEvent::Kind::kKey &&
                 event->key.kind == KeyEvent::Kind::kChar &&
                 event->key.value >= 0x80);
    }
    return;
  }
  FUZZ_CHECK(event && event->kind == InputEvent::Kind::kKey);
  KeyEvent want = KeyEvent::Char(first);
  if (first == 3) want = KeyEvent::Break();
  if (first == 8 || first == 127) want = KeyEvent::Char(8);
  if (first == 0) want = KeyEvent::Scan(3);
  FUZZ_CHECK(event->key == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int pause_mark = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                               size - 1);
  FuzzSource source(bytes, pause_mark);
  trwk::KeyDecoder decoder;
  trwk::MouseTranslator mouse;
  mouse.StartWait();

  for (;;) {
    source.StartEvent();
    const std::size_t taken_before = source.taken();
    const std::size_t position_before = source.position();
    const bool ended_before = source.ended();
    const std::optional<InputEvent> event = decoder.Next(source, -1);
    const std::size_t taken = source.taken() - taken_before;

    if (event && event->kind == InputEvent::Kind::kEnd) {
      FUZZ_CHECK(ended_before);
      FUZZ_CHECK(taken == 0);
      break;
    }
    // Every other event moves on by a byte or a pause at least.
    FUZZ_CHECK(source.position() > position_before);
    if (source.first() >= 0) {
      CheckFirstByte(static_cast<uint8_t>(source.first()), event);
    }
    if (!event) continue;  // a pause, or bytes that mean nothing
    FUZZ_CHECK(taken >= 1);
    if (event->kind == InputEvent::Kind::kMouse) {
      if (const std::optional<uint8_t> code = mouse.Feed(event->mouse)) {
        FUZZ_CHECK(*code >= trwk::mouse::kUp &&
                   *code <= trwk::mouse::kLeftButton);
        mouse.StartWait();  // the next key is waited for
      }
      continue;
    }
    CheckKey(event->key);
  }
  return 0;
}
