#include "loganalysis/scan_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_end.h"
#include "support/memory_file_system.h"

namespace trwk {
namespace {

// Every line of the test logs is a file request, so the requests handed on
// tell how many lines have had their rules applied.
class CountingSink : public FileRequestSink {
 public:
  void FileRequested(const CurrentCall&, std::string_view) override {
    ++requests;
  }
  int64_t requests = 0;
};

// Each count told, checked against the lines really done when it is told.
class ToldCounts : public ScanProgress {
 public:
  explicit ToldCounts(const CountingSink& sink) : sink_(sink) {}
  void LinesRead(int64_t lines) override {
    EXPECT_EQ(lines, sink_.requests);
    told.push_back(lines);
  }
  std::vector<int64_t> told;

 private:
  const CountingSink& sink_;
};

std::string RequestLog(int lines) {
  std::string log;
  for (int n = 0; n < lines; ++n) {
    log += "07/05 23:15:20  File(s) requested: FILE" + std::to_string(n) +
           ".ZIP\r\n";
  }
  return log;
}

TEST(ScanLinesTest, TheCountIsToldOncePerBlockAndAtTheEnd) {
  for (int lines : {0, 1, 3, 5000, 20000}) {
    const std::string log = RequestLog(lines);
    testing::MemoryFileSystem files("C:\\MAIL");
    files.AddFile("C:\\LOG", log);
    std::unique_ptr<DosFile> file;
    ASSERT_EQ(files.OpenRead("C:\\LOG", &file), dos_error::kNone);
    LogReader reader(*file, place::kMailerLog);
    CurrentCall call;
    SpeedCounters counters{};
    CountingSink sink;
    ToldCounts progress(sink);
    EXPECT_EQ(ScanLines(reader, &call, &counters, sink, progress), lines);
    const std::size_t blocks =
        (log.size() + LogReader::kBufferSize - 1) / LogReader::kBufferSize;
    if (lines == 0) {
      EXPECT_TRUE(progress.told.empty());
      continue;
    }
    // Once per block read and once at the end, never the same count twice.
    EXPECT_LE(progress.told.size(), blocks + 1) << lines;
    EXPECT_GE(progress.told.size(), blocks) << lines;
    EXPECT_EQ(progress.told.back(), lines);
    for (std::size_t i = 1; i < progress.told.size(); ++i) {
      EXPECT_LT(progress.told[i - 1], progress.told[i]) << lines;
    }
  }
}

TEST(ScanLinesTest, ARunEndingInTheScanShowsTheLinesDone) {
  // The 3000th line's request fails; 2999 lines were done.
  class FailingSink : public CountingSink {
   public:
    void FileRequested(const CurrentCall& call,
                       std::string_view text) override {
      if (requests == 2999)
        RaiseRuntimeError(101, place::kFreqLog, place::kWrite, "DBFreq.log");
      CountingSink::FileRequested(call, text);
    }
  };
  testing::MemoryFileSystem files("C:\\MAIL");
  files.AddFile("C:\\LOG", RequestLog(5000));
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files.OpenRead("C:\\LOG", &file), dos_error::kNone);
  LogReader reader(*file, place::kMailerLog);
  CurrentCall call;
  SpeedCounters counters{};
  FailingSink sink;
  ToldCounts progress(sink);
  EXPECT_THROW(ScanLines(reader, &call, &counters, sink, progress), RunEnded);
  ASSERT_FALSE(progress.told.empty());
  EXPECT_EQ(progress.told.back(), 2999);
}

}  // namespace
}  // namespace trwk
