/*
 * Runs from scripted or piped keys, leaving the input's modes alone. Each drawing step first
 * checks output_, so the same code serves a run with no screen. ReadKey shows the screen, then
 * takes steps from keys_ until one gives a key, the input ends or a break is set.
 */
#include "tty/terminal_stream.h"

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
  // The size is taken before Show, so this very frame is drawn for it.
  if (TakeRedrawRequest()) TakeTerminalSize();  // resized or resumed
  output_->Show(screen);
}

KeyEvent StreamTerminal::ReadKey(const TextScreen& screen) {
  ShowNow(screen);
  for (;;) {
    // Asked on every round, so a signal that ends a read with kNothing is noticed before the next
    // read.
    if (break_flag_.IsSet()) return KeyEvent::Break();
    const StreamKeys::Step step = keys_.Next(input_);
    if (step.kind == StreamKeys::Step::Kind::kNothing) continue;  // a signal
    if (step.kind == StreamKeys::Step::Kind::kKey &&
        step.key.kind == KeyEvent::Kind::kEndOfInput) {
      return step.key;
    }
    // A step that is neither a key nor nothing also counts as a wait; the loop then reads on.
    if (output_) output_->UserWaited();
    if (step.kind == StreamKeys::Step::Kind::kKey) return step.key;
  }
}

}  // namespace trwk
