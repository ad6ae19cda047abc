/*
 * Checks DBFreq.log from its header to its last record on an in-memory drive, byte for byte. A log
 * is either started in one call, or begun and left for the record file to finish. Records then
 * pass through a FreqLogFile, which collects them in blocks and writes what is left at Close or
 * when it is destroyed. Failures are planted with FailNext just ahead of the operation they should
 * hit, and the tests look at how the run ends, what the file holds and whether a file stayed open.
 */
#include "loganalysis/freq_log.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_end.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;
using Op = MemoryFileSystem::Op;

// The header written on Tuesday July 6, 1993 at 9:30 in the morning.
std::string SampleHeader() {
  // The date and time are literal, so this matches only a log started while the clock stands at
  // the sample moment.
  return "      -*- Tarnowick -*- v2.01b  "
         "Connect speed and file request log scanner\r\n"
         "                    Tuesday July 6, 1993     9:30:00 a.m.\r\n"
         " \r\n"
         "  Date   Time       Name                Address      File Requested"
         "\r\n" +
         std::string(79, '\xCD') + "\r\n";
}

class FreqLogTest : public ::testing::Test {
 protected:
  FixedClock clock_{testing::SampleMoment()};
  // The current directory is C:\MAIL, so "DBFreq.log" and "C:\MAIL\DBFreq.log" name the same file,
  // and the tests use both.
  MemoryFileSystem files_{"C:\\MAIL"};
};

// A record is the stamp, two blanks, the name padded to 18, four blanks, the address padded to 18,
// the request padded to 18 and CR LF. NODELIST.ZIP has 12 characters and so gets six blanks; the
// request of 30 gets none.
TEST_F(FreqLogTest, HeaderAndRecordsByteForByte) {
  ASSERT_TRUE(FreqLogStart(files_, clock_, true));
  FreqLogFile log(files_);
  FreqLogRecord(log, "07/05 23:15:05", "Example Board", "1:234/5",
                "NODELIST.ZIP");
  FreqLogRecord(log, "07/05 23:20:14", "Exactly Eighteen 1", "2:345/6 ",
                "A-REQUEST-TEXT-OF-30-LETTERS..");
  // An empty stamp is not padded to the width of a real one: the line begins with the two blanks,
  // and its columns stand 14 places further left.
  FreqLogRecord(log, "", "", "", "ABC");  // a request outside any call
  FreqLogRecord(log, "07/05 23:20:14", "", "", "");
  log.Close();

  const std::string expected =
      SampleHeader() +
      "07/05 23:15:05  Example Board         1:234/5           NODELIST.ZIP"
      "      \r\n"
      "07/05 23:20:14  Exactly Eighteen 1    2:345/6           "
      "A-REQUEST-TEXT-OF-30-LETTERS..\r\n"
      "  " +
      std::string(18, ' ') + "    " + std::string(18, ' ') + "ABC" +
      std::string(15, ' ') + "\r\n" + "07/05 23:20:14  " +
      std::string(18 + 4 + 18 + 18, ' ') + "\r\n";
  EXPECT_EQ(files_.Contents("C:\\MAIL\\DBFreq.log"), expected);
  EXPECT_EQ(files_.open_files(), 0);
}

TEST_F(FreqLogTest, HeaderLines) {
  // Line lengths the other tools that read the file rely on; the second
  // line's depends on the date and time.
  ASSERT_TRUE(FreqLogStart(files_, clock_, true));
  const std::string header = files_.Contents("DBFreq.log");
  std::vector<std::size_t> lengths;
  for (std::size_t at = 0, end;
       (end = header.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lengths.push_back(end - at);
  }
  // The 57 is 20 blanks, 20 characters of date, 5 blanks and 12 of time; another moment would give
  // another length.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{74, 57, 1, 67, 79}));
}

TEST_F(FreqLogTest, WithoutHeaderTheFileIsLeftEmpty) {
  // The old content shows that starting without a header still replaces the file, rather than
  // leaving it or adding to it.
  files_.AddFile("C:\\MAIL\\DBFreq.log", "an earlier run's records\r\n");
  EXPECT_TRUE(FreqLogStart(files_, clock_, false));
  EXPECT_TRUE(files_.Exists("DBFreq.log"));
  EXPECT_EQ(files_.Contents("DBFreq.log"), "");
}

// Starting a log creates the file, writes the header and closes it. A failure at any of the three
// must give false and leave no file open, even when it is the close that fails.
TEST_F(FreqLogTest, StartReportsEveryFailure) {
  const struct {
    const char* what;
    Op op;
    int error;
  } cases[] = {
      {"create", Op::kCreate, dos_error::kAccessDenied},
      {"header", Op::kWrite, dos_error::kWriteError},
      {"close", Op::kClose, dos_error::kDeviceBase + 2},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files("C:\\MAIL");
    files.FailNext(c.op, c.error);
    EXPECT_FALSE(FreqLogStart(files, clock_, true)) << c.what;
    EXPECT_EQ(files.open_files(), 0) << c.what;
  }
}

// DBFreq.log begun beside the scan: the new file replaces the old one
// before the first record is appended to it, or at Close when no record
// came; a failure there goes to the handler given, which ends the run, and
// leaves the old file.
TEST_F(FreqLogTest, ABegunStartIsFinishedBeforeTheFirstRecordOrAtClose) {
  const std::string record =
      "07/05 23:15:05  Example Board         1:234/5           FILES" +
      std::string(13, ' ') + "\r\n";
  for (const int records : {0, 1, 2}) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::to_string(records) + (fails ? " failing" : ""));
      MemoryFileSystem files("C:\\MAIL");
      files.AddFile("C:\\MAIL\\DBFreq.log", "an earlier run's records\r\n");
      std::unique_ptr<DosFile> started;
      ASSERT_TRUE(FreqLogBegin(files, clock_, &started));
      ASSERT_NE(started, nullptr);
      // Planted after the beginning, this hits the next close, which is that of the begun file:
      // the log itself is not opened for appending until the start is finished.
      if (fails) files.FailNext(Op::kClose, dos_error::kDeviceBase + 2);
      const RunEnded end = testing::RunEndOf([&] {
        FreqLogFile log(files);
        // The log takes over the begun file here. The handler gets the error number and does not
        // return, because EndRun throws, so no record reaches the old file.
        log.AwaitStart(std::move(started), [](int error) {
          EndRun(1, "start failed " + std::to_string(error));
        });
        for (int n = 0; n < records; ++n) {
          FreqLogRecord(log, "07/05 23:15:05", "Example Board", "1:234/5",
                        "FILES");
        }
        log.Close();
      });
      if (fails) {
        EXPECT_EQ(end.trailer, "start failed 152");
        EXPECT_EQ(files.Contents("DBFreq.log"), "an earlier run's records\r\n");
      } else {
        // An empty trailer means that the body ran to its end without ending the run.
        EXPECT_EQ(end.trailer, "");
        std::string expected = SampleHeader();
        for (int n = 0; n < records; ++n) expected += record;
        EXPECT_EQ(files.Contents("DBFreq.log"), expected);
      }
      EXPECT_EQ(files.open_files(), 0);
    }
  }
}

// Until the begun file is closed the old one stays in place, so a failed create or header write
// costs nothing. The caller gets the error number and a null file, and has nothing to close.
TEST_F(FreqLogTest, ABeginningThatFailsLeavesTheOldFile) {
  for (const Op op : {Op::kCreate, Op::kWrite}) {
    MemoryFileSystem files("C:\\MAIL");
    files.AddFile("C:\\MAIL\\DBFreq.log", "an earlier run's records\r\n");
    files.FailNext(op, dos_error::kWriteError);
    std::unique_ptr<DosFile> started;
    int error = 0;
    EXPECT_FALSE(FreqLogBegin(files, clock_, &started, &error));
    EXPECT_EQ(error, dos_error::kWriteError);
    EXPECT_EQ(started, nullptr);
    EXPECT_EQ(files.Contents("DBFreq.log"), "an earlier run's records\r\n");
    EXPECT_EQ(files.open_files(), 0);
  }
}

// Each operation reports its own address after the error number, which is padded to three digits:
// 5 at opening reads "005 at 0002:0040". The same number becomes the exit code.
TEST_F(FreqLogTest, RecordFailuresEndTheRunWithTheReport) {
  const struct {
    Op op;
    int error;
    const char* report;
  } cases[] = {
      {Op::kOpenAppend, dos_error::kAccessDenied,
       "Runtime error 005 at 0002:0040.\r\n"},
      {Op::kWrite, dos_error::kWriteError,
       "Runtime error 101 at 0002:0060.\r\n"},
      {Op::kClose, dos_error::kDeviceBase + 2,
       "Runtime error 152 at 0002:0070.\r\n"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files("C:\\MAIL");
    ASSERT_TRUE(FreqLogStart(files, clock_, true));
    // This comes after FreqLogStart, which creates, writes and closes too and would otherwise meet
    // the failure first.
    files.FailNext(c.op, c.error);
    const RunEnded end = testing::RunEndOf([&] {
      FreqLogFile log(files);
      FreqLogRecord(log, "07/05 23:15:05", "Example Board", "1:234/5", "FILES");
      // One short record does not fill a block, so without this call its write and close would be
      // left to the destructor.
      log.Close();
    });
    EXPECT_EQ(end.trailer, c.report);
    EXPECT_EQ(end.exit_code, c.error);
  }
}

// A record of `size` bytes, CR LF included, that tells its number.
std::string NumberedRecord(int n, std::size_t size) {
  std::string record = std::to_string(n);
  record.resize(size - 2, '.');
  return record + "\r\n";
}

TEST_F(FreqLogTest, RecordsGoToTheFileInBlocks) {
  // 100-byte records over three blocks: every record once, in order.
  constexpr std::size_t kRecord = 100;
  constexpr int kRecords = 3 * FreqLogFile::kBlockSize / kRecord;
  ASSERT_TRUE(FreqLogStart(files_, clock_, false));
  std::string all;
  FreqLogFile log(files_);
  for (int n = 0; n < kRecords; ++n) {
    log.Append(NumberedRecord(n, kRecord));
    all += NumberedRecord(n, kRecord);
  }
  log.Close();
  // A plain comparison keeps a mismatch from printing three blocks of text twice, as EXPECT_EQ
  // would.
  EXPECT_TRUE(files_.Contents("DBFreq.log") == all);
  EXPECT_EQ(files_.open_files(), 0);
}

TEST_F(FreqLogTest, ARunEndingEarlyStillWritesTheCollectedRecords) {
  // The abort box, Ctrl-C or a failing file elsewhere end the run by
  // unwinding past the open file.
  ASSERT_TRUE(FreqLogStart(files_, clock_, false));
  try {
    FreqLogFile log(files_);
    FreqLogRecord(log, "07/05 23:15:05", "Example Board", "1:234/5", "A");
    FreqLogRecord(log, "07/05 23:15:05", "Example Board", "1:234/5", "B");
    // There is no Close on this path: the exception destroys the log, and its destructor has to
    // write the two records still held in memory.
    EndRun(255, "^C\r\n");
  } catch (const RunEnded&) {
  }
  const std::string record =
      "07/05 23:15:05  Example Board         1:234/5" + std::string(11, ' ');
  EXPECT_EQ(files_.Contents("DBFreq.log"), record + "A" + std::string(17, ' ') +
                                               "\r\n" + record + "B" +
                                               std::string(17, ' ') + "\r\n");
  EXPECT_EQ(files_.open_files(), 0);
}

TEST_F(FreqLogTest, AFailedBlockWriteIsReportedWhereTheBlockIsWritten) {
  constexpr std::size_t kRecord = 100;
  // Records are not split between blocks, so a block takes this many whole ones and any bytes left
  // over stay unused.
  constexpr int kPerBlock = FreqLogFile::kBlockSize / kRecord;
  struct Case {
    const char* what;
    int records;     // appended before Close
    int fail_write;  // which block write fails, from 1
  };
  const Case cases[] = {
      {"the first block, when the next record does not fit", kPerBlock + 1, 1},
      {"a later block", 2 * kPerBlock + 1, 2},
      {"the last block, at Close", kPerBlock + 5, 2},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files("C:\\MAIL");
    ASSERT_TRUE(FreqLogStart(files, clock_, false));
    std::string reported;
    try {
      FreqLogFile log(files);
      for (int n = 0; n < c.records; ++n) {
        // FailNext hits the very next write, so it has to wait until the block before has gone
        // out. Block k - 1 is written when record (k - 1) * kPerBlock finds no room, and the
        // failure is planted one record later. For the second block that is n = kPerBlock + 1, and
        // the write that fails comes at n = 2 * kPerBlock or at Close, whichever is first.
        if (n == (c.fail_write - 1) * kPerBlock + 1) {
          files.FailNext(Op::kWrite, dos_error::kWriteError);
        }
        log.Append(NumberedRecord(n, kRecord));
      }
      log.Close();
    } catch (const RunEnded& end) {
      reported = end.trailer;
    }
    // The report is the same wherever the block is written, and it would be empty if the failure
    // had gone unnoticed.
    EXPECT_EQ(reported, "Runtime error 101 at 0002:0060.\r\n") << c.what;
    EXPECT_EQ(files.open_files(), 0) << c.what;
  }
}

TEST_F(FreqLogTest, FieldsArePaddedTo18ButNeverCut) {
  // Longer fields push the rest to the right; a record far longer than any
  // a log line gives is written whole too.
  ASSERT_TRUE(FreqLogStart(files_, clock_, false));
  FreqLogFile log(files_);
  const std::string long_request(300, 'R');
  // The name has 19 characters, so everything after it moves one column to the right, while the
  // four blanks stay. The address has 16 and still gets two blanks, and the request of exactly 18
  // gets none.
  FreqLogRecord(log, "07/05 23:15:05", "nineteen characters",
                "1:234/5678.90123", "exactly eighteen..");
  FreqLogRecord(log, "07/05 23:15:06", "abc", "", long_request);
  log.Close();
  EXPECT_EQ(files_.Contents("C:\\MAIL\\DBFreq.log"),
            "07/05 23:15:05  nineteen characters    1:234/5678.90123  "
            "exactly eighteen..\r\n"
            "07/05 23:15:06  abc" +
                std::string(15, ' ') + "    " + std::string(18, ' ') +
                long_request + "\r\n");
}

}  // namespace
}  // namespace trwk
