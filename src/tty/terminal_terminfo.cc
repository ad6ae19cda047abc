// What the user's terminal can do, from its terminfo entry and the locale.
// Nothing else of curses is used. Its header comes last: it defines macros
// such as `columns` and `lines`.

// clang-format off
#include "tty/terminal_tty.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include <curses.h>
#include <term.h>
// clang-format on

namespace trwk {

namespace {

const char* StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

bool HasString(const char* name) { return StringCap(name) != nullptr; }

// Whether the locale's character set, as the environment chooses it, is
// UTF-8. The program's own locale is left as it is.
bool LocaleTakesUtf8() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{});
  if (locale == locale_t{}) return false;
  const std::string_view codeset = nl_langinfo_l(CODESET, locale);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf-8" ||
                    codeset == "utf8" || codeset == "UTF8";
  freelocale(locale);
  return utf8;
}

// The terminal's line-drawing set: how it is switched and which of the
// VT100 line-drawing keys it has (acsc pairs a key with what to send).
void TakeLineDrawing(PresenterOptions* options) {
  const char* on = StringCap("smacs");
  const char* off = StringCap("rmacs");
  const char* pairs = StringCap("acsc");
  if (on == nullptr || off == nullptr || pairs == nullptr) return;
  options->line_drawing_on = on;
  options->line_drawing_off = off;
  for (const char* p = pairs; p[0] != '\0' && p[1] != '\0'; p += 2) {
    const auto key = static_cast<unsigned char>(p[0]);
    const auto sent = static_cast<unsigned char>(p[1]);
    // Only ASCII goes out: a terminal that maps a key above it is skipped.
    if (key < 128 && sent > 32 && sent < 127) {
      options->line_drawing[key] = static_cast<char>(sent);
    }
  }
}

}  // namespace

TtyCapabilities TtyCapabilities::FromTerminfo(int out_fd) {
  TtyCapabilities caps;
  caps.presenter.cursor_shapes = false;
  caps.presenter.utf8 = LocaleTakesUtf8();
  int error = 0;
  if (setupterm(nullptr, out_fd, &error) != OK) return caps;
  const int colours = tigetnum("colors");
  caps.presenter.bright_colours = colours < 0 || colours >= 16;
  caps.presenter.cursor_shapes = HasString("Ss");
  caps.mouse = HasString("kmous");
  if (!caps.presenter.utf8) TakeLineDrawing(&caps.presenter);
  del_curterm(cur_term);
  cur_term = nullptr;
  return caps;
}

std::string UnfitTerminalReason(int fd) {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    return "TERM is not set";
  }
  const std::string term = std::string("the terminal type '") + name + "'";
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    return term + (error == 0 ? " is not known to terminfo"
                              : " cannot be looked up: no terminfo database");
  }
  std::string reason;
  const char* move = StringCap("cup");
  if (tigetflag("hc") > 0 || move == nullptr) {
    reason = term + " cannot move the cursor";
  } else if (std::string_view(move).substr(0, 2) != "\x1b[") {
    // The screen is drawn with ECMA-48 (ANSI) control sequences.
    reason = term + " does not take ANSI cursor movement";
  }
  del_curterm(cur_term);
  cur_term = nullptr;
  return reason;
}

}  // namespace trwk
