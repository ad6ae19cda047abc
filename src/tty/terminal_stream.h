#ifndef TARNOWICK_TTY_TERMINAL_STREAM_H_
#define TARNOWICK_TTY_TERMINAL_STREAM_H_

#include "dos/stream_keys.h"
#include "ports/break_flag.h"
#include "tty/terminal_base.h"
#include "tty/terminal_input.h"

namespace trwk {

// The terminal of an unattended run, when standard input is not a terminal
// (or standard output is not): the keys come from the input as
// dos/stream_keys.h reads them; the end of the input ends the run like a
// break. Pauses take no time. The screen is
// drawn only onto a terminal; into a pipe or file goes nothing but the
// trailer.
class StreamTerminal : public TerminalBase {
 public:
  // `draw_screen`: out_fd is a terminal to show the screen on.
  StreamTerminal(int in_fd, int out_fd, bool draw_screen,
                 BreakFlag& break_flag);

  void ScreenChanged(const TextScreen& screen) override;
  void ShowNow(const TextScreen& screen) override;
  KeyEvent ReadKey(const TextScreen& screen) override;
  // The rest of a script is the user's typing to come, not typed ahead:
  // nothing is dropped.
  void DrainKeys() override {}
  bool HasMouse() const override { return false; }
  void Pause(const TextScreen& screen, int) override { ShowNow(screen); }
  void AnimationStep(const TextScreen& screen) override { ShowNow(screen); }
  void Beep() override {}
  void StartTone(int) override {}
  void StopTone() override {}

 private:
  FdByteSource input_;
  StreamKeys keys_;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_STREAM_H_
