#ifndef TARNOWICK_APP_RUN_H_
#define TARNOWICK_APP_RUN_H_

#include <string_view>

#include "app/program_state.h"
#include "base/text_screen.h"
#include "ports/break_flag.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "ports/terminal.h"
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

// One whole run, from the title screen to the exit code. The terminal is
// finished (screen left visible, modes restored, trailer written) before it
// returns. `screen` and `state` are the caller's, so that a test can read
// them afterwards.
int RunProgram(Host& host, TextScreen& screen, ProgramState& state);

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_H_
