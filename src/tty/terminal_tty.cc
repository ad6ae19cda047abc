/*
 * Drives the interactive terminal: model changes go out as throttled frames, and ReadKey, Pause
 * and AnimationStep show the screen at once and then wait. Signals cut these waits short; the
 * loops then look at the break flag and call ShowNow, which picks up a resize or resume. After a
 * wait, UserWaited lets the next changes show without throttling.
 */
#include "tty/terminal_tty.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tty/signals.h"

namespace trwk {

TtyTerminal::TtyTerminal(int in_fd, int out_fd, BreakFlag& break_flag,
                         TtyCapabilities capabilities)
    : TerminalBase(out_fd, break_flag),
      in_fd_(in_fd),
      mouse_(capabilities.mouse),
      input_(in_fd) {
  TerminalSession::Setup setup;
  setup.in_fd = in_fd;
  setup.out_fd = out_fd;
  // Mouse reporting is on only while a key is waited for (MouseReporting).
  setup.leave =
      TerminalSession::ScreenReset(mouse_, capabilities.presenter.cursor_shapes,
                                   capabilities.presenter.line_drawing_off);
  HoldScreen(capabilities.presenter, setup);
  SetRedrawer(&TtyTerminal::RedrawDuringSilentStep, this);
}

void TtyTerminal::RedrawDuringSilentStep(void* self) {
  auto* terminal = static_cast<TtyTerminal*>(self);
  // Null until the first ShowNow, when there is nothing to show again.
  if (terminal->shown_screen_ != nullptr) {
    terminal->ShowNow(*terminal->shown_screen_);
  }
}

void TtyTerminal::ScreenChanged(const TextScreen& screen) {
  if (output_->FrameDue()) ShowNow(screen);
}

void TtyTerminal::ShowNow(const TextScreen& screen) {
  if (TakeRedrawRequest()) {  // resized or resumed
    TakeTerminalSize();
    // Otherwise MouseReporting(true) would take reporting as already on and send nothing.
    mouse_on_ = false;  // a resume starts with reporting off
  }
  output_->Show(screen);
  // Only the address is kept, and RedrawDuringSilentStep reads through it later, so the screen
  // must outlive its use here.
  shown_screen_ = &screen;
}

void TtyTerminal::MouseReporting(bool on) {
  if (!mouse_ || on == mouse_on_) return;
  sink_.Write(on ? TerminalSession::MouseOn() : TerminalSession::MouseOff());
  mouse_on_ = on;
}

KeyEvent TtyTerminal::ReadKey(const TextScreen& screen) {
  // The wait has several returns; wrapping it turns reporting off after each of them.
  const KeyEvent key = WaitForKey(screen);
  MouseReporting(false);
  return key;
}

KeyEvent TtyTerminal::WaitForKey(const TextScreen& screen) {
  mouse_translator_.StartWait();
  ShowNow(screen);
  MouseReporting(true);
  for (;;) {
    if (break_flag_.IsSet()) return KeyEvent::Break();
    const std::optional<InputEvent> event = decoder_.Next(input_, -1);
    if (!event) {
      ShowNow(screen);  // woken by a signal: perhaps a resize or a resume
      // Sends bytes only if ShowNow has just cleared mouse_on_.
      MouseReporting(true);
      continue;
    }
    output_->UserWaited();
    switch (event->kind) {
      case InputEvent::Kind::kEnd:
        return KeyEvent::EndOfInput();
      case InputEvent::Kind::kKey:
        return event->key;
      case InputEvent::Kind::kMouse: {
        // This break leaves the switch, not the loop, so a report without a code goes on waiting.
        if (!mouse_) break;
        const std::optional<uint8_t> code =
            mouse_translator_.Feed(event->mouse);
        if (!code) break;
        if (*code == mouse::kLeftButton || *code == mouse::kRightButton) {
          // Reporting stops before the pause, so movements during it are not reported.
          MouseReporting(false);
          Wait(screen, kMouseButtonPauseMs);
        }
        return KeyEvent::Mouse(*code);
      }
    }
  }
}

void TtyTerminal::DrainKeys() {
  // Typed keys may sit in two places: the kernel's input queue, and the bytes already read into
  // input_. Both are emptied.
  tcflush(in_fd_, TCIFLUSH);
  input_.DropBuffered();
}

void TtyTerminal::Wait(const TextScreen& screen, int ms) {
  // A fixed deadline keeps interruptions from lengthening the wait: a 200 ms wait interrupted
  // after 50 ms polls again for about 150.
  const int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    if (break_flag_.IsSet()) return;
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return;
    // With no descriptors poll only sleeps, leaving typed keys unread; a negative result means a
    // signal came.
    if (poll(nullptr, 0, static_cast<int>(left)) < 0) ShowNow(screen);
  }
}

void TtyTerminal::Pause(const TextScreen& screen, int ms) {
  ShowNow(screen);
  Wait(screen, ms);
  output_->UserWaited();
}

void TtyTerminal::AnimationStep(const TextScreen& screen) {
  ShowNow(screen);
  Wait(screen, kAnimationStepMs);
  output_->UserWaited();
}

void TtyTerminal::Beep() {
  const int64_t now = MonotonicMs();
  // A dropped bell does not move last_bell_ms_: after a ring at 1000, a call at 1100 is silent and
  // one at 1250 rings.
  if (now - last_bell_ms_ < kBellIntervalMs) return;
  last_bell_ms_ = now;
  sink_.Write("\a");
}

void TtyTerminal::StartTone(int) { Beep(); }

}  // namespace trwk
