#ifndef TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
#define TARNOWICK_LOGANALYSIS_SCAN_LOG_H_

#include <string_view>

#include "loganalysis/speed_counters.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// Reads the log at `log_path` line by line, showing the line number on
// row 7, follows the calls in `call`, counts connections in `counters` and
// writes DBFreq.log. An empty path or a log that cannot be opened ends the
// run with "Can't find log!.  Program Aborting." (exit code 1).
void ScanLog(WindowKit& kit, FileSystem& files, Clock& clock,
             std::string_view log_path, CurrentCall* call,
             SpeedCounters* counters);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
