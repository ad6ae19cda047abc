#include "tty/terminal_stream.h"

#include <optional>

#include "tty/signals.h"
#include "tty/terminal_tty.h"

namespace trwk {

StreamTerminal::StreamTerminal(int in_fd, int out_fd, bool draw_screen,
                               BreakFlag& break_flag)
    : out_fd_(out_fd), break_flag_(break_flag), sink_(out_fd), input_(in_fd) {
  if (draw_screen) {
    const TtyCapabilities caps = TtyCapabilities::FromTerminfo(out_fd);
    output_ = std::make_unique<ScreenOutput>(sink_, caps.presenter);
    TakeTerminalSize();
    TerminalSession::Setup setup;
    setup.in_fd = -1;  // the input is not ours to change
    setup.out_fd = out_fd;
    setup.leave =
        TerminalSession::ScreenReset(false, caps.presenter.cursor_shapes);
    session_ = std::make_unique<TerminalSession>(setup);
    InstallSignalHandlers(&break_flag_, TerminalSession::Hooks());
  } else {
    InstallSignalHandlers(&break_flag_, {});
  }
}

StreamTerminal::~StreamTerminal() { HandBack(); }

void StreamTerminal::HandBack() {
  if (finished_) return;
  finished_ = true;
  if (session_) session_->End();
  RemoveSignalHandlers();
}

void StreamTerminal::TakeTerminalSize() {
  int rows;
  int columns;
  QueryTerminalSize(out_fd_, &rows, &columns);
  output_->Resize(rows, columns);
}

void StreamTerminal::ScreenChanged(const TextScreen& screen) {
  if (output_ && output_->FrameDue()) ShowNow(screen);
}

void StreamTerminal::ShowNow(const TextScreen& screen) {
  if (!output_) return;
  if (TakeRedrawRequest()) TakeTerminalSize();  // resized or resumed
  output_->Show(screen);
}

KeyEvent StreamTerminal::ReadKey(const TextScreen& screen) {
  ShowNow(screen);
  for (;;) {
    if (break_flag_.IsSet()) return KeyEvent::Break();
    const int b = input_.Get(-1);
    if (b == ByteSource::kNothing) continue;  // a signal: look at the flag
    if (b == ByteSource::kEnd) return KeyEvent::EndOfInput();
    const bool lf_after_cr = b == '\n' && after_cr_;
    after_cr_ = b == '\r';
    if (lf_after_cr) continue;
    if (output_) output_->UserWaited();
    if (b == '\r' || b == '\n') return KeyEvent::Char(13);
    if (b < 0x80) return KeyEvent::Char(static_cast<uint8_t>(b));
    // UTF-8, mapped to code page 437 as typed keys are; what has no place
    // there is dropped.
    input_.Unget(static_cast<uint8_t>(b));
    const std::optional<InputEvent> event = utf8_.Next(input_, -1);
    if (event && event->kind == InputEvent::Kind::kKey) return event->key;
  }
}

void StreamTerminal::Finish(const TextScreen& screen,
                            std::string_view trailer) {
  if (finished_) return;
  if (!output_) {
    HandBack();
    sink_.Write(trailer);
    return;
  }
  output_->Finish(screen);
  HandBack();
  output_->WriteTeletype(screen, trailer);
}

}  // namespace trwk
