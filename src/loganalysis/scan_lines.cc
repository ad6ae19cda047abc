#include "loganalysis/scan_lines.h"

#include "base/run_end.h"

namespace trwk {

int64_t ScanLines(LogReader& reader, CurrentCall* call, SpeedCounters* counters,
                  FileRequestSink& requests, ScanProgress& progress) {
  int64_t done = 0;   // lines whose rules have been applied
  int64_t shown = 0;  // the count last told
  uint64_t fills = reader.fills();
  const auto apply = [&](const LogLine& line) {
    ApplyLineRules(line.text, line.openings, call, counters, requests);
    ++done;
  };
  LogLine line;
  try {
    for (;;) {
      reader.TakeBlockLines(apply);
      if (!reader.Next(&line)) break;
      apply(line);
      if (reader.fills() != fills) {
        fills = reader.fills();
        shown = done;
        progress.LinesRead(done);
      }
    }
  } catch (const RunEnded&) {
    // A file failed in the middle of the scan: the run ends showing every
    // line whose rules were applied, as a count told after each line would.
    if (done != shown) progress.LinesRead(done);
    throw;
  }
  if (done != shown) progress.LinesRead(done);
  return done;
}

}  // namespace trwk
