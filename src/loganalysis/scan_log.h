#ifndef TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
#define TARNOWICK_LOGANALYSIS_SCAN_LOG_H_

#include <cstdint>
#include <optional>

#include "loganalysis/log_search.h"
#include "loganalysis/speed_counters.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "screen/window_kit.h"

namespace trwk {

// How much of the log a scan read.
struct LogScanned {
  int64_t bytes = 0;  // up to the end of the file (or its end mark's block)
  int64_t lines = 0;
  int64_t requests = 0;  // the records written to DBFreq.log
  int64_t size = 0;      // the file's size
  // The offset of the character 26 that ended the scan before the file's
  // end; none when the scan read to the end.
  std::optional<int64_t> end_mark;
};

// Reads the log the walk found line by line, showing the line number on
// row 7, follows its calls, writes DBFreq.log and returns the connections
// counted. No log (ended with the walk's words of why), a log that cannot be
// opened or a DBFreq.log that cannot be started ends the run with "Can't
// find log!.  Program Aborting." (exit code 1). `scanned`, when given, hears
// how much was read.
SpeedCounters ScanLog(WindowKit& kit, FileSystem& files, Clock& clock,
                      const FoundLog& found, LogScanned* scanned = nullptr);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SCAN_LOG_H_
