#ifndef TARNOWICK_APP_RUN_H_
#define TARNOWICK_APP_RUN_H_

#include <string_view>

#include "app/program_state.h"
#include "host/clock.h"
#include "host/file_system.h"
#include "host/terminal.h"
#include "screen/break_flag.h"
#include "screen/text_screen.h"
#include "screen/window_kit.h"

namespace trwk {

// What a run is given of its surroundings.
struct Host {
  Terminal& terminal;
  FileSystem& files;
  Clock& clock;
  BreakFlag& break_flag;
};

// The notice on row 4 of the title screen.
extern const std::string_view kTitleNotice;

// Draws the abort box with `message` over the screen, pauses 3000 ms and
// ends the run with `exit_code`. Never returns.
[[noreturn]] void AbortRun(WindowKit& kit, std::string_view message,
                           int exit_code);

// One whole run, from the title screen to the exit code. The terminal is
// finished (screen left visible, modes restored, trailer written) before it
// returns. `screen` and `state` are the caller's, so that a test can read
// them afterwards.
int RunProgram(Host& host, TextScreen& screen, ProgramState& state);

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_H_
