#ifndef TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_
#define TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_

#include <string>
#include <string_view>

#include "loganalysis/speed_counters.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// The search screen and the drive question. Sets `scan_root` to the typed
// drive and ":\", `log_name` to the name to search for (the configured
// LogName), the counters to zero, and redraws the screen. An empty answer
// ends the run with "Invalid Drive!  Program Aborting." (exit code 2).
void DrivePrompt(WindowKit& kit, Clock& clock, std::string_view config_log_name,
                 SpeedCounters* counters, std::string* scan_root,
                 std::string* log_name);

// Walks the directory `scan_root` (ending in "\") and all below it, setting
// `log_path` to every file named log_name + ".log" it meets: the last wins.
// `scan_root` is extended during the walk and holds its old text after it.
void SearchDirectory(FileSystem& files, std::string_view log_name,
                     std::string* scan_root, std::string* log_path);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LOG_SEARCH_H_
