#ifndef TARNOWICK_WIN_WIN_TERMINAL_H_
#define TARNOWICK_WIN_WIN_TERMINAL_H_

#include <memory>

#include "ports/break_flag.h"
#include "ports/terminal.h"

namespace trwk {

// The user's Windows console: the full-screen console terminal when
// standard input and output are a console (when only standard input is,
// the screen is drawn on the console and the trailer goes to standard
// output); otherwise keys come from standard input as dos/stream_keys.h
// reads them (the end of the input ends the run like a break), the
// screen is drawn only when standard output is a console, and pauses take
// no time. Ctrl-C and Ctrl-Break set the break flag; the console's state
// is given back on every way out.
std::unique_ptr<Terminal> CreateWindowsTerminal(BreakFlag& break_flag);

// Whether CreateWindowsTerminal would draw the screen on standard output:
// it is the console. Touches nothing.
bool ScreenOnStandardOutput();

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_TERMINAL_H_
