#include "tty/terminal_stream.h"

#include <optional>

#include "tty/signals.h"
#include "tty/terminal_tty.h"

namespace trwk {

StreamTerminal::StreamTerminal(int in_fd, int out_fd, bool draw_screen,
                               BreakFlag& break_flag)
    : TerminalBase(out_fd, break_flag), input_(in_fd) {
  if (draw_screen) {
    const TtyCapabilities caps = TtyCapabilities::FromTerminfo(out_fd);
    TerminalSession::Setup setup;
    setup.in_fd = -1;  // the input is not ours to change
    setup.out_fd = out_fd;
    setup.leave =
        TerminalSession::ScreenReset(false, caps.presenter.cursor_shapes);
    HoldScreen(caps.presenter, setup);
  } else {
    HoldNoScreen();
  }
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

}  // namespace trwk
