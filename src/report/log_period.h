#ifndef TARNOWICK_REPORT_LOG_PERIOD_H_
#define TARNOWICK_REPORT_LOG_PERIOD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ports/file_system.h"

namespace trwk {

// The time stamps of a log's first and last stamped lines, as written
// there ("07/05 23:14:58": month, day and time; the log has no year).
struct LogPeriod {
  std::string first;
  std::string last;
  friend bool operator==(const LogPeriod&, const LogPeriod&) = default;
};

// Whether `text` begins as a log line's time stamp does: "MM/DD HH:MM:SS".
bool BeginsWithStamp(std::string_view text);

// The period the lines of the log at `path` cover, lines as a scan reads
// them (ended by CR, LF or both; character 26 ends the file), of the
// `scanned_bytes` the scan read. Reads the head of the log forward up to
// its first stamped line and its tail backward from where the scan ended
// up to its last one: not the whole log again, unless the file cannot be
// read out of order. None when no line carries a stamp or the log cannot
// be read.
std::optional<LogPeriod> ReadLogPeriod(FileSystem& files, std::string_view path,
                                       int64_t scanned_bytes);

}  // namespace trwk

#endif  // TARNOWICK_REPORT_LOG_PERIOD_H_
