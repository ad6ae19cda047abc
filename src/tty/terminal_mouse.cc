/*
 * Passes the position in press, move and release reports to the virtual pointer, and gives a
 * button code only on a release that matches held_.
 */
#include "tty/terminal_mouse.h"

#include "base/key_event.h"

namespace trwk {

void MouseTranslator::StartWait() { pointer_.GoHome(); }

std::optional<uint8_t> MouseTranslator::Feed(const MouseReport& report) {
  using Action = MouseReport::Action;
  using Button = MouseReport::Button;
  switch (report.action) {
    case Action::kWheel:
      return std::nullopt;
    case Action::kMove:
    case Action::kPress: {
      std::optional<uint8_t> code = pointer_.Move(report.column, report.row);
      if (code) {
        // With the button forgotten, its later release gives no code.
        held_ = Button::kNone;  // the movement wins
        return code;
      }
      if (report.action == Action::kPress) held_ = report.button;
      return std::nullopt;
    }
    case Action::kRelease: {
      // The code is dropped: here the move only brings the pointer up to date.
      pointer_.Move(report.column, report.row);
      // X10 reports do not say which button went up: the one held did.
      const Button released =
          report.button == Button::kNone ? held_ : report.button;
      // With the left button held, a release naming kNone or kLeft counts; one naming kRight does
      // not.
      const bool counts = held_ != Button::kNone && released == held_;
      held_ = Button::kNone;
      if (!counts) return std::nullopt;
      if (released == Button::kLeft) return mouse::kLeftButton;
      if (released == Button::kRight) return mouse::kRightButton;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace trwk
