/*
 * Holds a terminal, or just the signal handling, until Finish or the destructor hands it back;
 * finished_ lets only the first of them act.
 */
#include "tty/terminal_base.h"

#include "tty/signals.h"

namespace trwk {

TerminalBase::TerminalBase(int out_fd, BreakFlag& break_flag)
    : out_fd_(out_fd), break_flag_(break_flag), sink_(out_fd) {}

TerminalBase::~TerminalBase() { HandBack(); }

void TerminalBase::HoldScreen(PresenterOptions options,
                              const TerminalSession::Setup& setup) {
  output_ = std::make_unique<ScreenOutput>(sink_, options);
  session_ = std::make_unique<TerminalSession>(setup);
  InstallSignalHandlers(&break_flag_, TerminalSession::Hooks());
  TakeTerminalSize();
}

void TerminalBase::HoldNoScreen() { InstallSignalHandlers(&break_flag_, {}); }

void TerminalBase::HandBack() {
  if (finished_) return;
  finished_ = true;
  SetRedrawer(nullptr, nullptr);
  // Ended while the handlers are still installed, so that a signal arriving meanwhile still meets
  // them.
  if (session_) session_->End();
  RemoveSignalHandlers();
}

// Needs output_, so it may run only after HoldScreen has made it.
void TerminalBase::TakeTerminalSize() {
  int rows;
  int columns;
  QueryTerminalSize(out_fd_, &rows, &columns);
  output_->Resize(rows, columns);
}

void TerminalBase::Finish(const TextScreen& screen, std::string_view trailer) {
  if (finished_) return;
  if (!output_) {
    HandBack();
    sink_.Write(trailer);
    return;
  }
  if (TakeRedrawRequest()) TakeTerminalSize();  // resized or resumed
  output_->Finish(screen);
  HandBack();
  // HandBack leaves output_ alive, so the trailer can follow once the session has ended.
  output_->WriteTeletype(trailer);
}

}  // namespace trwk
