#include <unistd.h>

#include <memory>

#include "tty/create_terminal.h"
#include "tty/terminal_stream.h"
#include "tty/terminal_tty.h"

namespace trwk {

std::string UnfitTerminal() {
  if (isatty(STDIN_FILENO) != 1) return {};
  return UnfitTerminalReason(STDIN_FILENO);
}

std::unique_ptr<Terminal> CreateTerminal(BreakFlag& break_flag) {
  const bool keyboard = isatty(STDIN_FILENO) == 1;
  const bool screen = isatty(STDOUT_FILENO) == 1;
  if (keyboard && screen) {
    return std::make_unique<TtyTerminal>(
        STDIN_FILENO, STDOUT_FILENO, break_flag,
        TtyCapabilities::FromTerminfo(STDOUT_FILENO));
  }
  const bool can_draw = screen && UnfitTerminalReason(STDOUT_FILENO).empty();
  return std::make_unique<StreamTerminal>(STDIN_FILENO, STDOUT_FILENO, can_draw,
                                          break_flag);
}

}  // namespace trwk
