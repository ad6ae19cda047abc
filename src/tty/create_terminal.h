#ifndef TARNOWICK_TTY_CREATE_TERMINAL_H_
#define TARNOWICK_TTY_CREATE_TERMINAL_H_

#include <memory>
#include <string>

#include "base/exit_codes.h"  // kExitTerminalUnfit
#include "ports/break_flag.h"
#include "ports/terminal.h"

namespace trwk {

// Why the user's terminal cannot show the full-screen program, in words; empty
// when it can, or when none is needed: standard input is not a terminal, which
// is an unattended run. Touches nothing.
std::string UnfitTerminal();

// Whether CreateTerminal would draw the screen on standard output: it is a
// terminal, and either standard input is one too or it can show the
// screen. Touches nothing.
bool ScreenOnStandardOutput();

// The user's terminal: the full-screen presenter when standard input and
// output are terminals, or on the controlling terminal when standard input
// is a terminal and standard output goes elsewhere (the trailer still goes
// to standard output). Otherwise, an unattended run: keys come from
// standard input (each byte one key, CR or LF is Enter), the screen is drawn
// only when standard output is a terminal that can show it, and pauses take
// no time. Installs the signal handling that restores the terminal on every
// way out and turns Ctrl-C into a break.
std::unique_ptr<Terminal> CreateTerminal(BreakFlag& break_flag);

}  // namespace trwk

#endif  // TARNOWICK_TTY_CREATE_TERMINAL_H_
