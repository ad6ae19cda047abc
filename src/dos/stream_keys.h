#ifndef TARNOWICK_DOS_STREAM_KEYS_H_
#define TARNOWICK_DOS_STREAM_KEYS_H_

#include <optional>

#include "base/key_event.h"
#include "dos/key_decoder.h"

namespace trwk {

// The keys of an unattended run, read from standard input on every host:
// each byte of the input is one key, CR or LF is Enter (CR LF counts
// once), UTF-8 is one key as when typed (code page 437, or nothing where
// code page 437 has no such character), and a byte above 127 that starts
// no UTF-8 character is dropped. The end of the input is the end of input.
class StreamKeys {
 public:
  struct Step {
    enum class Kind : uint8_t {
      kKey,      // `key` is the next key
      kDropped,  // bytes came that make no key
      kNothing,  // no byte came (a signal ended the wait)
    };
    Kind kind = Kind::kNothing;
    KeyEvent key;
  };

  // Reads what stands for the next key, waiting as long as it takes.
  Step Next(ByteSource& source);

 private:
  // Decodes the UTF-8 in the input; the bytes of one character come
  // together, so it waits for them as long as it takes.
  KeyDecoder utf8_{-1};
  bool after_cr_ = false;
};

}  // namespace trwk

#endif  // TARNOWICK_DOS_STREAM_KEYS_H_
