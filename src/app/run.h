#ifndef TARNOWICK_APP_RUN_H_
#define TARNOWICK_APP_RUN_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/run_facts.h"
#include "base/text_screen.h"
#include "config/config_record.h"
#include "loganalysis/log_search.h"
#include "ports/ansi_painter.h"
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
  // Draws the bulletin's picture; needed only for RunOptions::png.
  AnsiPainter* painter = nullptr;
  // Standard output, for the JSON report of --json=-; null: nowhere.
  std::ostream* output = nullptr;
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
  // Besides the bulletin, its picture (PNG) and its web page (HTML), each
  // in the file named here, a host path as the shell gives it; "" names
  // the bulletin's own path with ".png" or ".html" added.
  std::optional<std::string> png;
  std::optional<std::string> html;
  // The run's report as JSON, in the file named here as above; "" names
  // the bulletin's own path with ".json" added, kStandardOutputFile
  // standard output.
  std::optional<std::string> json;
  // The log to read, a host path as the shell gives it: the drive is not
  // walked, and the run goes on as if the walk had ended at this file.
  // Without `drive`, the drive prompt is answered with the letter of the
  // drive that holds it.
  std::optional<std::string> log;
  // After the run, what it did, one plain line per fact, on `Host::errors`.
  bool verbose = false;
};

// The FILE of --json=FILE that stands for standard output.
inline constexpr std::string_view kStandardOutputFile = "-";

// Whether the run's JSON report goes to standard output rather than a file.
inline bool JsonToStandardOutput(const RunOptions& options) {
  return options.json && *options.json == kStandardOutputFile;
}

// The notice on row 4 of the title screen.
extern const std::string_view kTitleNotice;

// What the user chose in a run's questions, for a caller that wants to
// know (the tests): the record the configuration step settled on and the
// search the drive prompt set out. Each stays empty when the run ended
// before its question was answered.
struct RunChoices {
  std::optional<ConfigRecord> config;
  std::optional<LogSearch> search;
};

// One whole run, from the title screen to the exit code. The terminal is
// finished (screen left visible, modes restored, trailer written) before it
// returns; then, with `options.verbose`, the facts of the run are written
// to `host.errors`, and after an abort or a run-time error the plain line
// that says what happened. `screen` is the caller's, so that a test can
// read it afterwards; so are `choices` and `facts` when given.
int RunProgram(Host& host, TextScreen& screen, const RunOptions& options = {},
               RunChoices* choices = nullptr, RunFacts* facts = nullptr);

}  // namespace trwk

#endif  // TARNOWICK_APP_RUN_H_
