#ifndef TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
#define TARNOWICK_LOGANALYSIS_SCAN_LOG_H_

#include "loganalysis/log_search.h"
#include "loganalysis/speed_counters.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// Reads the log the walk found line by line, showing the line number on
// row 7, follows its calls, writes DBFreq.log and returns the connections
// counted. No log (ended with the walk's words of why), a log that cannot be
// opened or a DBFreq.log that cannot be started ends the run with "Can't
// find log!.  Program Aborting." (exit code 1).
SpeedCounters ScanLog(WindowKit& kit, FileSystem& files, Clock& clock,
                      const FoundLog& found);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
