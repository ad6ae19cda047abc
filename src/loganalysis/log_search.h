#ifndef TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_
#define TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_end.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// Where the walk looks and what for.
struct LogSearch {
  std::string scan_root;  // the typed drive and ":\", at most kMaxPath
  std::string log_name;   // the configured LogName, without ".log"
  friend bool operator==(const LogSearch&, const LogSearch&) = default;
};

// A directory the walk met but could not read.
struct UnreadDirectory {
  std::string path;  // «C:\PRIVATE»; a drive's root as «C:\»
  std::string host;  // the host's own path; empty where it has none
  int error = 0;     // the DOS error its search gave (5: access denied)
};

// What the walk found: the log's path, or none and why.
struct FoundLog {
  std::string path;  // the last match; empty when there is none
  Failure missing;   // when there is none: what was sought, and where
  // Every match, in the order the walk met them (the last is `path`).
  std::vector<std::string> met = {};
  // The host's own path of each, taken as the walk met it, through the
  // very directories it listed (a DOS name may stand for more than one).
  std::vector<std::string> met_host = {};
  // The directories that were there but could not be read, in the order
  // the walk met them: no log in them or below them was looked for.
  std::vector<UnreadDirectory> unread = {};
  bool found() const { return !path.empty(); }
};

// The search screen and the drive question: returns the typed drive and
// ":\" as the root, with the configured log name, and redraws the screen.
// An empty answer ends the run with "Invalid Drive!  Program Aborting."
// (exit code 2).
LogSearch DrivePrompt(WindowKit& kit, Clock& clock,
                      std::string_view config_log_name);

// Walks the directory `search.scan_root` (ending in "\") and all below it
// for files named log_name + ".log": the last one met is the log. With none,
// says "can't find <log_name>.log on drive" and the root, and why a root
// whose drive is no letter names no drive. `check_break`,
// when given, is called before each directory is searched and every
// thousand or so entries, so that a break ends a long walk at once (it may
// end the run: Console::CheckBreak).
FoundLog SearchDirectory(FileSystem& files, const LogSearch& search,
                         const std::function<void()>& check_break = {});

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_
