#ifndef TARNOWICK_TTY_TERMINAL_BASE_H_
#define TARNOWICK_TTY_TERMINAL_BASE_H_

#include <memory>
#include <string_view>

#include "ports/break_flag.h"
#include "ports/terminal.h"
#include "tty/presenter.h"
#include "tty/terminal_output.h"
#include "tty/terminal_session.h"

namespace trwk {

// What the interactive and the unattended terminal share: the bytes going
// out, the screen drawn through a ScreenOutput when there is a terminal to
// draw on, the hold on that terminal with its signal handling, and the end
// of the run that hands it back.
class TerminalBase : public Terminal {
 public:
  ~TerminalBase() override;

  void Finish(const TextScreen& screen, std::string_view trailer) override;

 protected:
  TerminalBase(int out_fd, BreakFlag& break_flag);

  // Draws the screen on out_fd and holds the terminal as `setup` says,
  // with the signal handling that hands it back on every way out.
  void HoldScreen(PresenterOptions options,
                  const TerminalSession::Setup& setup);
  // Draws nothing; only Ctrl-C (and the deadly signals) are handled.
  void HoldNoScreen();

  // Hands the terminal back: modes, signal handlers. Idempotent.
  void HandBack();
  // Tells the output the terminal's size now.
  void TakeTerminalSize();

  int out_fd_;
  BreakFlag& break_flag_;
  FdSink sink_;
  std::unique_ptr<ScreenOutput> output_;  // null: nothing is drawn
  std::unique_ptr<TerminalSession> session_;
  bool finished_ = false;
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_BASE_H_
