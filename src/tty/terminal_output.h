#ifndef TARNOWICK_TTY_TERMINAL_OUTPUT_H_
#define TARNOWICK_TTY_TERMINAL_OUTPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "tty/presenter.h"

namespace trwk {

// Where the bytes for the terminal go.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Writes `bytes` to a file descriptor whole, going on after interruptions.
// A terminal that has gone away (hang-up) is not an error of the program:
// what cannot be written is dropped. Async-signal-safe.
void WriteAll(int fd, std::string_view bytes);

// Writes to a file descriptor with WriteAll.
class FdSink : public OutputSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override { WriteAll(fd_, bytes); }

 private:
  int fd_;
};

// The size of the terminal on `fd` in cells; 25x80 when it cannot be told.
void QueryTerminalSize(int fd, int* rows, int* columns);

// Milliseconds from some fixed moment, never going back.
using MillisecondClock = int64_t (*)();

// The monotonic clock at the few milliseconds' resolution that is cheapest
// to read.
int64_t CoarseMonotonicMs();
// The monotonic clock to the millisecond, for waits.
int64_t MonotonicMs();

// Shows the text screen through a Presenter, one write per frame. While
// the model keeps changing, a frame goes out at most once per frame
// interval; Show sends one at once.
class ScreenOutput {
 public:
  static constexpr int kFrameIntervalMs = 33;  // 30 frames a second
  static constexpr int kChangesPerClockRead = 16;
  // A whole screen redrawn window by window takes a few dozen changes.
  static constexpr int kEagerChangesAfterWait = 256;

  ScreenOutput(OutputSink& sink, PresenterOptions options,
               MillisecondClock clock = CoarseMonotonicMs);

  // Whether a frame is due. Meant to be asked after every change of the
  // model, so it is cheap. Right after a wait for the user, changes show at
  // once: that is a screen being redrawn in answer to a key, perhaps just
  // before a long silent step (the drive walk), and it must not wait for a
  // frame that nothing would send. After that, a frame is due when a frame
  // interval has passed since the last; the clock is read for the first
  // change after a frame and then for every 16th.
  bool FrameDue() {
    if (eager_changes_left_ > 0) {
      --eager_changes_left_;
      return true;
    }
    if (++changes_since_clock_ < kChangesPerClockRead) return false;
    changes_since_clock_ = 0;
    return clock_() - last_frame_ms_ >= kFrameIntervalMs;
  }

  // The program has waited for the user (a key, a pause): the next changes
  // show at once, up to kEagerChangesAfterWait of them.
  void UserWaited() { eager_changes_left_ = kEagerChangesAfterWait; }

  // Sends what it takes to show `screen` now.
  void Show(const TextScreen& screen);

  // Sends `screen` current, then hands the terminal back with the screen
  // left whole and the cursor at the end place (Presenter::RenderRestore).
  void Finish(const TextScreen& screen);

  // Writes the trailer of a run at the end place.
  void WriteTeletype(std::string_view text);

  // The terminal's size changed or its content is unknown: the next frame
  // draws everything.
  void Resize(int rows, int columns) {
    presenter_.SetTerminalSize(rows, columns);
  }

  long frames() const { return frames_; }

 private:
  OutputSink& sink_;
  Presenter presenter_;
  MillisecondClock clock_;
  int64_t last_frame_ms_;
  int changes_since_clock_ = kChangesPerClockRead - 1;
  int eager_changes_left_ = 0;
  std::string buffer_;
  long frames_ = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_OUTPUT_H_
