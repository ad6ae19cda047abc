#ifndef TARNOWICK_TTY_TERMINAL_INPUT_H_
#define TARNOWICK_TTY_TERMINAL_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/key_decoder.h"

namespace trwk {

// The bytes of a file descriptor (the terminal, or standard input in an
// unattended run) for the key decoder. It reads whatever is there in one
// go and waits with poll(), so a signal ends a wait early (Get then reports
// nothing, and the caller looks at its flags).
class FdByteSource : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

  int Get(int timeout_ms) override;
  void Unget(uint8_t byte) override;

  // Drops the bytes read and not yet taken.
  void DropBuffered();

 private:
  int fd_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_INPUT_H_
