/*
 * Hands out bytes one by one from a chunk of up to 256 and polls the descriptor only when that
 * chunk is used up.
 */
#include "tty/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace trwk {

int FdByteSource::Get(int timeout_ms) {
  if (next_ < buffer_.size()) return static_cast<uint8_t>(buffer_[next_++]);
  // Asked after the buffer, so a byte put back after the end is still delivered first.
  if (ended_) return kEnd;
  pollfd pfd{fd_, POLLIN, 0};
  const int ready = poll(&pfd, 1, timeout_ms < 0 ? -1 : timeout_ms);
  if (ready <= 0) return kNothing;  // time is up, or a signal came
  char chunk[256];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return kNothing;
    ended_ = true;  // the terminal hung up
    return kEnd;
  }
  if (n == 0) {
    ended_ = true;
    return kEnd;
  }
  buffer_.assign(chunk, static_cast<std::size_t>(n));
  next_ = 1;
  return static_cast<uint8_t>(buffer_[0]);
}

void FdByteSource::Unget(uint8_t byte) {
  // Reuses the slot just taken: with next_ at 3, the byte goes to index 2.
  if (next_ > 0) {
    buffer_[--next_] = static_cast<char>(byte);
  } else {
    buffer_.insert(buffer_.begin(), static_cast<char>(byte));
  }
}

void FdByteSource::DropBuffered() {
  buffer_.clear();
  next_ = 0;
}

}  // namespace trwk
