/*
 * Renders the screen model into one reused buffer and sends it to the sink in a single write. Show
 * also tells TerminalSession where a signal handler is to park the cursor, and restarts the frame
 * timing that FrameDue reads. Finish comes after the last frame, and WriteTeletype follows it.
 */
#include "tty/terminal_output.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "tty/terminal_session.h"

namespace trwk {

void WriteAll(int fd, std::string_view bytes) {
  // A write may take only part of the bytes, so the view shrinks by what went out until it is
  // empty.
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void QueryTerminalSize(int fd, int* rows, int* columns) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *rows = size.ws_row;
    *columns = size.ws_col;
  } else {
    *rows = kScreenRows;
    *columns = kScreenColumns;
  }
}

namespace {
int64_t ReadClock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

int64_t CoarseMonotonicMs() { return ReadClock(CLOCK_MONOTONIC_COARSE); }
int64_t MonotonicMs() { return ReadClock(CLOCK_MONOTONIC); }

// The last frame is set one interval back, so the first clock reading already finds 33 ms gone and
// a frame due.
ScreenOutput::ScreenOutput(OutputSink& sink, PresenterOptions options,
                           MillisecondClock clock)
    : sink_(sink),
      presenter_(options),
      clock_(clock),
      last_frame_ms_(clock() - kFrameIntervalMs) {}

void ScreenOutput::Show(const TextScreen& screen) {
  buffer_.clear();
  presenter_.Render(screen, &buffer_);
  // An unchanged picture costs no write and is not counted, but still restarts the interval below.
  if (!buffer_.empty()) {
    sink_.Write(buffer_);
    ++frames_;
  }
  const Presenter::ParkPlace park = presenter_.Park(screen);
  TerminalSession::SetParkPlace(park.row, park.line_end);
  last_frame_ms_ = clock_();
  // At 15, the next FrameDue counts to 16 and reads the clock at once.
  changes_since_clock_ = kChangesPerClockRead - 1;
}

void ScreenOutput::Finish(const TextScreen& screen) {
  // The end place is reached here; nothing is to move the cursor after it.
  TerminalSession::SetParkPlace(0, false);
  buffer_.clear();
  presenter_.Render(screen, &buffer_);
  presenter_.RenderRestore(screen, &buffer_);
  sink_.Write(buffer_);
}

void ScreenOutput::WriteTeletype(std::string_view text) {
  if (text.empty()) return;
  buffer_.clear();
  presenter_.RenderTeletype(text, &buffer_);
  sink_.Write(buffer_);
}

}  // namespace trwk
