#ifndef TARNOWICK_APP_RUN_H_
#define TARNOWICK_APP_RUN_H_

#include <optional>
#include <ostream>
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
  // Where the plain line of a failed run goes (standard error), once the
  // terminal is handed back; null: nowhere.
  std::ostream* errors = nullptr;
};

// What the command line gives a run. The answers given ahead are typed
// into their questions as the user would type them: the questions are still
// drawn, with the answer in them, and the keys of the terminal (or of
// standard input) answer everything else.
struct RunOptions {
  // The drive prompt's answer, an upper-case letter.
  std::optional<char> drive;
  // N to the change question; with no TRWK.CFG, Enter at the four questions
  // of the first run and Y to confirm them.
  bool keep_config = false;
};

// The notice on row 4 of the title screen.
extern const std::string_view kTitleNotice;

// One whole run, from the title screen to the exit code. The terminal is
// finished (screen left visible, modes restored, trailer written) before it
// returns; after an abort or a run-time error, the plain line that says
// what happened is then written to `host.errors`. `screen` and `state` are the
// caller's, so that a test can read them afterwards.
int RunProgram(Host& host, TextScreen& screen, ProgramState& state,
               const RunOptions& options = {});

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_H_
