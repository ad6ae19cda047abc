#ifndef TARNOWICK_LOGANALYSIS_SCAN_LINES_H_
#define TARNOWICK_LOGANALYSIS_SCAN_LINES_H_

#include <cstdint>

#include "loganalysis/line_rules.h"
#include "loganalysis/log_reader.h"
#include "loganalysis/speed_counters.h"

namespace trwk {

// Hears how far a scan has come. The scan itself draws nothing.
class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // `lines` lines have been read and their rules applied. Told after each
  // line that needed a new block of the log, after the last line, and when
  // a failing file ends the run in the middle of the scan; not after every
  // line. Nothing reaches the terminal between two of these calls, so a
  // count shown by each is right whenever the screen can be seen, without
  // a screen update per line.
  virtual void LinesRead(int64_t lines) = 0;
};

// Applies the line rules to every line `reader` gives, following the calls
// in `call`, counting connections in `counters` and handing file requests to
// `requests`. Returns the number of lines read.
int64_t ScanLines(LogReader& reader, CurrentCall* call, SpeedCounters* counters,
                  FileRequestSink& requests, ScanProgress& progress);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_SCAN_LINES_H_
