#include "loganalysis/scan_lines.h"

#include <string_view>

namespace trwk {

int64_t ScanLines(LogReader& reader, CurrentCall* call, SpeedCounters* counters,
                  FileRequestSink& requests, ScanProgress& progress) {
  int64_t line_count = 0;
  std::string_view line;
  while (reader.Next(&line)) {
    ++line_count;
    ApplyLineRules(line, call, counters, requests);
    progress.LinesRead(line_count);
  }
  return line_count;
}

}  // namespace trwk
