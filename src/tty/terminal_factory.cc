#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "tty/create_terminal.h"
#include "tty/terminal_stream.h"
#include "tty/terminal_tty.h"

namespace trwk {

namespace {

// A descriptor closed after everything built on it is gone (a base class
// is destroyed after the class built on it).
struct OwnedFd {
  int fd;
  ~OwnedFd() { close(fd); }
};

// The full-screen terminal on the controlling terminal, when standard
// output goes elsewhere but a person is at the keyboard (as a pager or a
// picker draws): the screen and the keys are the controlling terminal's,
// the trailer still goes to standard output with the rest of the output.
class ControllingTerminal : private OwnedFd, public TtyTerminal {
 public:
  ControllingTerminal(int tty_fd, BreakFlag& break_flag)
      : OwnedFd{tty_fd},
        TtyTerminal(tty_fd, tty_fd, break_flag,
                    TtyCapabilities::FromTerminfo(tty_fd)) {}

  void Finish(const TextScreen& screen, std::string_view trailer) override {
    if (trailer_written_) return;
    trailer_written_ = true;
    TtyTerminal::Finish(screen, {});
    while (!trailer.empty()) {
      const ssize_t n = write(STDOUT_FILENO, trailer.data(), trailer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // output that cannot be written is dropped
      trailer.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  bool trailer_written_ = false;
};

}  // namespace

std::string UnfitTerminal() {
  if (isatty(STDIN_FILENO) != 1) return {};
  return UnfitTerminalReason(STDIN_FILENO);
}

bool ScreenOnStandardOutput() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  return isatty(STDIN_FILENO) == 1 ||
         UnfitTerminalReason(STDOUT_FILENO).empty();
}

std::unique_ptr<Terminal> CreateTerminal(BreakFlag& break_flag) {
  const bool keyboard = isatty(STDIN_FILENO) == 1;
  const bool screen = isatty(STDOUT_FILENO) == 1;
  if (keyboard && screen) {
    return std::make_unique<TtyTerminal>(
        STDIN_FILENO, STDOUT_FILENO, break_flag,
        TtyCapabilities::FromTerminfo(STDOUT_FILENO));
  }
  if (keyboard) {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) return std::make_unique<ControllingTerminal>(tty, break_flag);
    // No controlling terminal: an unattended run.
  }
  const bool can_draw = screen && UnfitTerminalReason(STDOUT_FILENO).empty();
  return std::make_unique<StreamTerminal>(STDIN_FILENO, STDOUT_FILENO, can_draw,
                                          break_flag);
}

}  // namespace trwk
