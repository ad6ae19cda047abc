#include "loganalysis/scan_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/exit_codes.h"
#include "base/run_end.h"
#include "loganalysis/log_reader.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::MemoryFileSystem;
using testing::RowAttrIs;
using testing::RowText;
using Op = MemoryFileSystem::Op;

constexpr char kLogPath[] = "C:\\DB\\DBRIDGE.LOG";

// The log a walk found at `path`.
FoundLog LogAt(std::string_view path) {
  return {.path = std::string(path), .missing = {}};
}

// Scans on a blue screen with the console in white on blue, as the steps
// before the scan leave it.
class ScanLogTest : public ::testing::Test {
 protected:
  ScanLogTest() { rig_.WhiteOnBlue(); }

  // The exit code of a run the scan ended, or -1 when it returned; the
  // counts it returned go to `counters_`.
  int Scan(const FoundLog& log = LogAt(kLogPath)) {
    const RunEnded end = testing::RunEndOf(
        [&] { counters_ = ScanLog(rig_.kit, files_, clock_, log); });
    trailer_ = end.trailer;
    failure_ = end.failure;
    return end.exit_code;
  }

  std::string Row7() const { return RowText(rig_.screen, 7); }

  testing::ScreenRig rig_;
  testing::FixedClock clock_{testing::SampleMoment()};
  MemoryFileSystem files_{"C:\\MAIL"};
  std::optional<SpeedCounters> counters_;  // none: the scan did not return
  std::string trailer_;
  Failure failure_;
};

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST_F(ScanLogTest, CountsLinesOnRowSeven) {
  files_.AddFile(kLogPath,
                 "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
                 "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
                 "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n");
  EXPECT_EQ(Scan(), -1);
  EXPECT_EQ(Row7(), Padded("Processing Line: 3"));
  EXPECT_TRUE(RowAttrIs(rig_.screen, 7, 1, 17, 0x13));  // cyan on blue
  EXPECT_EQ(rig_.screen.At(18, 7).attr, 0x1F);          // white on blue
  EXPECT_EQ(rig_.console.cursor_row(), 8);              // after the line end
  EXPECT_EQ(rig_.console.cursor_column(), 1);
  EXPECT_EQ(counters_, (SpeedCounters{0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(files_.open_files(), 0);
}

// An end mark stops the scan: what it read, where the mark stands and the
// log's whole size, as the file tells it or, from a file that cannot tell
// (a pipe), counted by reading the rest through.
TEST_F(ScanLogTest, EndMarkStopsTheScanAndTheSizeIsTheWholeFiles) {
  const std::string call =
      "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
      "07/05 23:15:05  EMSI: Example Board, Anytown\r\n";
  const std::string rest(3 * 64 * 1024 + 7, 'x');  // more than a block
  const struct Case {
    const char* what;
    std::string log;
    bool size_told;
    std::optional<int64_t> end_mark;
    int64_t lines;
  } cases[] = {
      {"no end mark", call, true, std::nullopt, 2},
      {"an end mark, the size told", call + "\x1a" + rest, true,
       static_cast<int64_t>(call.size()), 2},
      {"an end mark, the size not told", call + "\x1a" + rest, false,
       static_cast<int64_t>(call.size()), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files("C:\\MAIL");
    files.AddFile(kLogPath, c.log);
    if (!c.size_told) files.FailNext(Op::kSize, dos_error::kInvalidFunction);
    LogScanned scanned;
    const RunEnded end = testing::RunEndOf(
        [&] { ScanLog(rig_.kit, files, clock_, LogAt(kLogPath), &scanned); });
    EXPECT_EQ(end.exit_code, testing::kStepReturned) << end.trailer;
    EXPECT_EQ(scanned.size, static_cast<int64_t>(c.log.size()));
    EXPECT_EQ(scanned.end_mark, c.end_mark);
    EXPECT_EQ(scanned.lines, c.lines);
    // The scan itself read no more than the block the mark is in.
    EXPECT_LE(scanned.bytes, static_cast<int64_t>(LogReader::kBufferSize));
    EXPECT_EQ(files.open_files(), 0);
  }
}

// Each scan counts from zero and follows its calls from none: nothing of
// an earlier scan is carried into the next.
TEST_F(ScanLogTest, EachScanStartsAfresh) {
  files_.AddFile(kLogPath,
                 "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
                 "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
                 "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n"
                 "07/05 23:15:20  File(s) requested: FIRST.ZIP\r\n");
  EXPECT_EQ(Scan(), -1);
  EXPECT_EQ(counters_, (SpeedCounters{0, 0, 0, 0, 1, 0}));
  // The first scan's call, as its request shows it.
  EXPECT_NE(files_.Contents("DBFreq.log")
                .find("07/05 23:15:05  Example Board         1:234/5"
                      "           FIRST.ZIP         \r\n"),
            std::string::npos);
  files_.AddFile("C:\\DB\\NEXT.LOG",
                 "07/05 23:20:30  File(s) requested: NODELIST.ZIP\r\n"
                 "07/05 23:19:58  Modem reports: CONNECT 2400\r\n");
  EXPECT_EQ(Scan(LogAt("C:\\DB\\NEXT.LOG")), -1);
  EXPECT_EQ(counters_, (SpeedCounters{0, 0, 1, 0, 0, 0}));
  // The request comes before any caller is known: the record names none,
  // not the first scan's caller.
  const std::string record = std::string(42, ' ') + "NODELIST.ZIP      \r\n";
  const std::string freq_log = files_.Contents("DBFreq.log");
  ASSERT_GE(freq_log.size(), record.size());
  EXPECT_EQ(freq_log.substr(freq_log.size() - record.size()), record);
}

TEST_F(ScanLogTest, TheCountIsWrittenAfterEachLinesRules) {
  // The record of line 3 cannot be written (the new DBFreq.log cannot
  // replace the old one, which the first record waits for): the run ends
  // with the count of line 2 on the screen.
  files_.AddFile(kLogPath,
                 "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
                 "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n"
                 "07/05 23:15:20  File(s) requested: NODELIST.ZIP\r\n"
                 "07/05 23:16:40  Inbound call complete\r\n");
  files_.FailNext(Op::kClose, dos_error::kAccessDenied);
  EXPECT_EQ(Scan(), kExitLogNotFound);
  EXPECT_EQ(Row7(), Padded("Processing Line: 2"));
}

TEST_F(ScanLogTest, EmptyLog) {
  files_.AddFile(kLogPath, "");
  EXPECT_EQ(Scan(), -1);
  EXPECT_EQ(Row7(), Padded("Processing Line: "));
  EXPECT_EQ(counters_, SpeedCounters{});
  const std::string freq_log = files_.Contents("DBFreq.log");
  EXPECT_EQ(freq_log.size(), 74u + 57 + 1 + 67 + 79 + 5 * 2);  // the header
}

TEST_F(ScanLogTest, CountsStayExactBeyondSixteenBits) {
  std::string log;
  for (int i = 0; i < 40000; ++i) {
    log += "07/05 23:15:03  Modem reports: CONNECT 9600\r\n";
  }
  files_.AddFile(kLogPath, log);
  EXPECT_EQ(Scan(), -1);
  EXPECT_EQ(counters_, (SpeedCounters{0, 0, 0, 40000, 0, 0}));
  EXPECT_EQ(Row7(), Padded("Processing Line: 40000"));
}

TEST_F(ScanLogTest, NoLogAbortsBeforeAnythingIsOpened) {
  files_.AddFile("C:\\MAIL\\DBFreq.log", "an earlier run's records\r\n");
  const FoundLog none{.path = "",
                      .missing = {"can't find Dbridge.log on drive", "C:\\"}};
  EXPECT_EQ(Scan(none), 1);
  EXPECT_EQ(CellText(rig_.screen, 23, 9, 35),
            "Can't find log!.  Program Aborting.");
  // Standard error tells what the walk looked for, and where.
  EXPECT_EQ(failure_.what, "can't find Dbridge.log on drive");
  EXPECT_EQ(failure_.file, "C:\\");
  EXPECT_EQ(files_.Contents("DBFreq.log"), "an earlier run's records\r\n");
  EXPECT_EQ(Row7(), std::string(80, ' '));
}

TEST_F(ScanLogTest, LogThatCannotBeOpenedLeavesAnEmptyFreqLog) {
  files_.AddFile("C:\\MAIL\\DBFreq.log", "an earlier run's records\r\n");
  EXPECT_EQ(Scan(LogAt("C:\\DB\\MISSING.LOG")), 1);
  EXPECT_EQ(CellText(rig_.screen, 23, 9, 35),
            "Can't find log!.  Program Aborting.");
  EXPECT_TRUE(files_.Exists("DBFreq.log"));
  EXPECT_EQ(files_.Contents("DBFreq.log"), "");
}

TEST_F(ScanLogTest, FreqLogThatCannotBeStartedAborts) {
  for (Op op : {Op::kCreate, Op::kWrite, Op::kClose}) {
    MemoryFileSystem files("C:\\MAIL");
    files.AddFile(kLogPath, "07/05 23:15:03  Modem reports: CONNECT 2400\r\n");
    files.FailNext(op, dos_error::kAccessDenied);
    std::optional<SpeedCounters> counters;  // none: the scan did not return
    EXPECT_EQ(testing::RunEndOf([&] {
                counters = ScanLog(rig_.kit, files, clock_, LogAt(kLogPath));
              }).exit_code,
              1);
    EXPECT_FALSE(counters.has_value());
    EXPECT_EQ(files.open_files(), 0);  // the log was closed again
  }
}

TEST_F(ScanLogTest, ReadErrorEndsTheRunWithTheReport) {
  files_.AddFile(kLogPath, "07/05 23:15:03  Modem reports: CONNECT 2400\r\n");
  files_.FailNext(Op::kRead, dos_error::kDeviceBase + 2);
  EXPECT_EQ(Scan(), 152);
  EXPECT_EQ(trailer_, "Runtime error 152 at 0003:0050.\r\n");
}

}  // namespace
}  // namespace trwk
