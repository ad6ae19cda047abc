#ifndef TARNOWICK_TTY_TERMINAL_SESSION_H_
#define TARNOWICK_TTY_TERMINAL_SESSION_H_

#include <termios.h>

#include <string>
#include <string_view>

#include "tty/signals.h"

namespace trwk {

// The program's hold on the user's terminal: the input in raw mode, the
// screen's modes (such as mouse reporting) set, and standard error held
// back so that nothing scribbles over the full-screen picture; what was
// held is written out once the terminal is back in its own modes. The hold
// is released on every way out: End, the destructor, and (through the
// signal handlers) a stop, a kill or a crash. Only one session exists at a
// time, since signal handlers must reach it.
class TerminalSession {
 public:
  struct Setup {
    int in_fd = 0;  // set to raw mode when a terminal; -1: left alone
    int out_fd = 1;
    std::string enter;  // bytes that set the screen's modes
    std::string leave;  // bytes that reset them, written on every way out
    bool hold_stderr = true;
  };

  explicit TerminalSession(const Setup& setup);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Hands the terminal back: the leave bytes, the input's own modes, the
  // held standard error. Idempotent. The cursor is left where it is: the
  // run has put it at its end place.
  void End();

  // Where the signal handlers put the cursor when they hand the terminal
  // back (after the leave bytes): the start of `row` (0: left where it
  // is), then a line end when `line_end`. Kept up to date with every frame
  // (Presenter::Park), so that what the shell writes at a stop or after a
  // kill lands below the screen.
  static void SetParkPlace(int row, bool line_end);

  // The bytes that turn xterm's mouse reporting on (buttons and every
  // movement, SGR encoding) and off, and those that hand the screen back:
  // the terminal's own character set, plain colours, no mouse reporting,
  // the terminal's own cursor shape, the cursor shown.
  static std::string MouseOn();
  static std::string MouseOff();
  static std::string ScreenReset(bool mouse, bool cursor_shapes,
                                 std::string_view line_drawing_off = {});

  // How the signal handlers reach the session.
  static SignalHooks Hooks() { return {LeaveFromSignal, EnterFromSignal}; }

  // Async-signal-safe, for the signal handlers: hands the terminal back
  // for a while (before a stop) or for good (on the way to death, when the
  // held standard error is written out too), with the cursor at the park
  // place ...
  static void LeaveFromSignal(bool for_good);
  // ... and takes it again after a stop.
  static void EnterFromSignal();

  // The modes the input is put in: no echo, no line editing; Ctrl-C still
  // raises SIGINT (so it is noticed however busy the program is) without
  // flushing anything; the terminal's own suspend character (Ctrl-Z) still
  // stops the program; Ctrl-\, Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O reach the
  // program as keys; CR stays CR.
  static termios RawModes(const termios& cooked);

 private:
  static void Leave(bool for_good, bool park);
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_SESSION_H_
