#ifndef TARNOWICK_REPORT_REQUEST_SUMMARY_H_
#define TARNOWICK_REPORT_REQUEST_SUMMARY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system.h"

namespace trwk {

// How many of each kind the summary keeps.
inline constexpr std::size_t kTopRequests = 10;

// A file asked for, or a system that asked, with how many records of
// DBFreq.log name it. Texts are as the records hold them (code page 437),
// without the blanks that pad their columns.
struct RequestedFile {
  std::string name;
  int64_t count = 0;
  friend bool operator==(const RequestedFile&, const RequestedFile&) = default;
};
struct RequestingSystem {
  std::string name;
  std::string address;
  int64_t count = 0;
  friend bool operator==(const RequestingSystem&,
                         const RequestingSystem&) = default;
};

// The file requests of a run, summed up from its DBFreq.log.
struct RequestSummary {
  int64_t records = 0;
  // The most requested files and the systems that requested most, at most
  // kTopRequests each: the most records first, equal counts in the byte
  // order of the name (then of the address).
  std::vector<RequestedFile> files;
  std::vector<RequestingSystem> systems;
  friend bool operator==(const RequestSummary&,
                         const RequestSummary&) = default;
};

// Sums up the records of DBFreq.log's bytes: the lines after its header
// (which ends with its line of double rules), each a time stamp, the
// caller's name, address and the file requested in their columns. A record
// of a request made before any caller was known has no stamp and begins
// with the blanks of the empty name.
RequestSummary SummariseRequests(std::string_view freq_log);

// Reads DBFreq.log back from the current directory and sums it up; none
// when it cannot be read. `check_break`, when given, is called between the
// pieces it reads (a long DBFreq.log takes a while), and may end the run.
std::optional<RequestSummary> ReadRequestSummary(
    FileSystem& files, const std::function<void()>& check_break = {});

}  // namespace trwk

#endif  // TARNOWICK_REPORT_REQUEST_SUMMARY_H_
