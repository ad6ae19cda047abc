// What the user's terminal can do, from its terminfo entry. Nothing else of
// curses is used. Its header comes last: it defines macros such as
// `columns` and `lines`.

// clang-format off
#include "tty/terminal_tty.h"

#include <curses.h>
#include <term.h>
// clang-format on

namespace trwk {

namespace {
bool HasString(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}
}  // namespace

TtyCapabilities TtyCapabilities::FromTerminfo(int out_fd) {
  TtyCapabilities caps;
  caps.presenter.cursor_shapes = false;
  int error = 0;
  if (setupterm(nullptr, out_fd, &error) != OK) return caps;
  const int colours = tigetnum("colors");
  caps.presenter.bright_colours = colours < 0 || colours >= 16;
  caps.presenter.cursor_shapes = HasString("Ss");
  caps.mouse = HasString("kmous");
  del_curterm(cur_term);
  cur_term = nullptr;
  return caps;
}

}  // namespace trwk
