// The file requests summed up from DBFreq.log as the scan writes it,
// against a plain count of the requests the records were made of.
#include "report/request_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "loganalysis/freq_log.h"
#include "support/memory_file_system.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::MemoryFileSystem;

// One record's fields, as a scan hands them to DBFreq.log.
struct Request {
  std::string stamp;  // 14 characters, or none before any caller
  std::string name;   // at most 18
  std::string address;
  std::string file;
};

// DBFreq.log of these requests, made by the program's own writer.
std::string FreqLogOf(const std::vector<Request>& requests) {
  MemoryFileSystem files("C:\\");
  testing::FixedClock clock(testing::SampleMoment());
  EXPECT_TRUE(FreqLogStart(files, clock, /*with_header=*/true));
  FreqLogFile log(files);
  for (const Request& r : requests) {
    FreqLogRecord(log, r.stamp, r.name, r.address, r.file);
  }
  log.Close();
  return files.Contents("C:\\DBFreq.log");
}

// The plain model: each file and each system (name and address) counted,
// the most first, ties in byte order, ten of each.
RequestSummary Model(const std::vector<Request>& requests) {
  std::map<std::string, int64_t> files;
  std::map<std::pair<std::string, std::string>, int64_t> systems;
  for (const Request& r : requests) {
    ++files[r.file];
    ++systems[{r.name, r.address}];
  }
  RequestSummary summary;
  summary.records = static_cast<int64_t>(requests.size());
  for (const auto& [file, count] : files) {
    summary.files.push_back({file, count});
  }
  for (const auto& [system, count] : systems) {
    summary.systems.push_back({system.first, system.second, count});
  }
  std::sort(summary.files.begin(), summary.files.end(),
            [](const RequestedFile& a, const RequestedFile& b) {
              return std::tie(b.count, a.name) < std::tie(a.count, b.name);
            });
  std::sort(summary.systems.begin(), summary.systems.end(),
            [](const RequestingSystem& a, const RequestingSystem& b) {
              return std::tie(b.count, a.name, a.address) <
                     std::tie(a.count, b.name, b.address);
            });
  if (summary.files.size() > 10) summary.files.resize(10);
  if (summary.systems.size() > 10) summary.systems.resize(10);
  return summary;
}

constexpr char kStamp[] = "07/05 23:15:05";

// Many files and systems, counts that tie across the tenth place.
std::vector<Request> ManyRequests() {
  std::vector<Request> requests;
  for (int i = 0; i < 14; ++i) {
    // File Fnn asked for (i % 5) + 1 times, in an order unlike the result.
    const std::string file = "F" + std::to_string(97 - i * 7) + ".ZIP";
    for (int n = 0; n <= i % 5; ++n) {
      requests.push_back({kStamp, "Board " + std::to_string(n % 3),
                          "1:234/" + std::to_string(i % 4), file});
    }
  }
  return requests;
}

TEST(SummariseRequestsTest, EqualsACountOfTheRecords) {
  const struct Case {
    const char* name;
    std::vector<Request> requests;
  } cases[] = {
      {"none", {}},
      {"one", {{kStamp, "Example Board", "1:234/5", "NODELIST.ZIP"}}},
      {"ties across the tenth place", ManyRequests()},
      // Before any caller the record has no stamp and no name; a caller
      // without a name still has a stamp.
      {"before any call",
       {{"", "", "", "BEFORE.ANY.CALL"},
        {"", "", "1:234/5", "BEFORE.ANY.CALL"},
        {kStamp, "", "1:234/5", "FILES"}}},
      // The same name at two addresses is two systems; a long file name
      // runs past its column.
      {"names and addresses",
       {{kStamp, "Example Board", "1:234/5", "A_VERY_LONG_REQUESTED_NAME.ZIP"},
        {kStamp, "Example Board", "2:345/6", "A_VERY_LONG_REQUESTED_NAME.ZIP"},
        {kStamp, "Example Board", "1:234/5", "FILES"}}},
      // Markup, quotes, control and box characters, full-width fields.
      {"hostile",
       {{kStamp, "<script>alert(1)</", "\" onload=\"x", "<b>&amp;</b>"},
        {kStamp, "\x01\x1b\x7f\xc9\xcd\xbb Board", "\xb2\xdb:1/1",
         "\x01\x02\x08\x09\x0b\x0c \xff F"},
        {kStamp, "O'Neil \"Q\" & Sons", "1:2/3", "it's.zip"},
        {kStamp, "EIGHTEEN_CHARS_FUL", "123456789012", "\xc9\xcd\xbb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RequestSummary summary = SummariseRequests(FreqLogOf(c.requests));
    EXPECT_EQ(summary, Model(c.requests));
  }
}

TEST(ReadRequestSummaryTest, ReadsDBFreqLogBack) {
  MemoryFileSystem files("C:\\MAIL");
  EXPECT_FALSE(ReadRequestSummary(files).has_value());
  // Larger than one read.
  std::vector<Request> requests;
  for (int i = 0; i < 2000; ++i) {
    requests.push_back({kStamp, "Board " + std::to_string(i % 13), "1:1/1",
                        "FILE" + std::to_string(i % 17)});
  }
  files.AddFile("C:\\MAIL\\DBFreq.log", FreqLogOf(requests));
  const std::optional<RequestSummary> summary = ReadRequestSummary(files);
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(*summary, Model(requests));
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace
}  // namespace trwk
