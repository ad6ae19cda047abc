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

// Lines of dots, `size` bytes in all with their CR LF ends (at least 3).
std::string Filler(std::size_t size) {
  std::string text;
  while (size - text.size() > 64) text += std::string(60, '.') + "\r\n";
  text += std::string(size - text.size() - 2, '.') + "\r\n";
  return text;
}

// A request as the scan hands it on, in one text.
class RecordingSink : public FileRequestSink {
 public:
  void FileRequested(const CurrentCall& call, std::string_view text) override {
    requests.push_back(std::string(call.stamp) + "|" + std::string(call.name) +
                       "|" + std::string(call.address) + "|" +
                       std::string(text));
  }
  std::vector<std::string> requests;
};

class NoProgress : public ScanProgress {
 public:
  void LinesRead(int64_t) override {}
};

TEST(ScanLinesTest, FieldsAcrossTheBlockEdge) {
  // Each line is put so that the first block ends at every place in it and
  // in its line end: the caller's stamp, name and address, the tags and a
  // connect speed are each cut in two somewhere, and must come out whole.
  const struct {
    const char* what;
    std::string line;
    std::string request;  // what the request after the line hands on
    SpeedCounters counters;
  } cases[] = {
      {"EMSI caller: stamp and name",
       "07/05 23:15:05  EMSI: Example Board, Anytown",
       "07/05 23:15:05|Example Board||FILES",
       {}},
      {"YOOHOO caller",
       "07/05 23:20:01  YOOHOO: Second Example, Elsewhere",
       "07/05 23:20:01|Second Example||FILES",
       {}},
      {"D'Bridge address",
       "07/05 23:15:05  1:234/5, D'Bridge 1.53",
       "||1:234/5|FILES",
       {}},
      {"BinkleyTerm address",
       "07/05 23:20:14  2:345/6 - BinkleyTerm 2.60",
       "||2:345/6 |FILES",
       {}},
      {"connect speed",
       "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ",
       "|||FILES",
       {0, 0, 0, 0, 1, 0}},
      {"bare speed",
       "07/05 23:15:03  ...............      300",
       "|||FILES",
       {1, 0, 0, 0, 0, 0}},
  };
  const std::string request = "07/05 23:15:20  File(s) requested: FILES\r\n";
  for (const auto& c : cases) {
    for (std::size_t cut = 1; cut <= c.line.size() + 2; ++cut) {
      // The first block ends `cut` bytes into the line.
      const std::string log =
          Filler(LogReader::kBufferSize - cut) + c.line + "\r\n" + request;
      testing::MemoryFileSystem files("C:\\MAIL");
      files.AddFile("C:\\LOG", log);
      std::unique_ptr<DosFile> file;
      ASSERT_EQ(files.OpenRead("C:\\LOG", &file), dos_error::kNone);
      LogReader reader(*file, place::kMailerLog);
      CurrentCall call;
      SpeedCounters counters{};
      RecordingSink sink;
      NoProgress progress;
      ScanLines(reader, &call, &counters, sink, progress);
      // The two blocks, and the read that finds the end.
      EXPECT_EQ(reader.fills(), 3u) << c.what << ", cut " << cut;
      EXPECT_EQ(sink.requests, std::vector<std::string>{c.request})
          << c.what << ", cut " << cut;
      EXPECT_EQ(counters, c.counters) << c.what << ", cut " << cut;
    }
  }
}

}  // namespace
}  // namespace trwk
