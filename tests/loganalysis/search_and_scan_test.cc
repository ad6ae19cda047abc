// From the drive prompt to the end of the scan, in-process: typed keys, a
// fixed clock, real files in a temporary tree.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "dosfs/host_files.h"
#include "loganalysis/log_search.h"
#include "loganalysis/scan_log.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::RowAttrIs;
using testing::RowText;

const std::string kLog =
    "07/05 23:14:58  Waiting for calls\r\n"
    "07/05 23:15:03  Modem reports: CONNECT 14400/ARQ\r\n"
    "07/05 23:15:05  EMSI: Example Board, Anytown\r\n"
    "07/05 23:15:05  1:234/5, D'Bridge 1.53\r\n"
    "07/05 23:15:20  File(s) requested: NODELIST.ZIP\r\n"
    "07/05 23:16:40  Inbound call complete\n"  // a Unix line end
    "07/05 23:16:41  File(s) requested: STRAY.ZIP\r\n"
    "07/05 23:19:58  Modem reports: CONNECT 2400\r\n"
    "07/05 23:20:01  YOOHOO: Eighteen Chars BBS, Elsewhere\r\n"
    "07/05 23:20:14  2:345/6 - BinkleyTerm 2.60\r\n"
    "07/05 23:20:30  File(s) requested: A-REQUEST-TEXT-OF-30-LETTERS..\r\n"
    "07/05 23:21:00  Line noise " +
    std::string(60, '~') +
    " CONNECT 9600\r\n"
    "07/05 23:22:40  Inbound call complete";  // no line end

// Chains the prompt, the walk and the scan, each fed by what the one before returned, over host
// directories that stand in for drives.
class SearchAndScanTest : public ::testing::Test {
 protected:
  SearchAndScanTest() {
    tree_.MakeDir("c");
    tree_.MakeDir("work");
    // Roots are indexed by drive letter counted from A, so C: is entry 2 and D: entry 3.
    DriveRoots roots;
    roots['C' - 'A'] = tree_.Path("c").string();
    roots['D' - 'A'] = tree_.Path("work").string();
    // The work directory is also the current one, which is why DBFreq.log, opened without a path,
    // turns up as work/DBFreq.log.
    files_ = CreateFileSystem(roots, tree_.Path("work").string());
    rig_.WhiteOnBlue();  // as the configuration step leaves it
  }

  // The run's exit code when a step ended it, -1 when the scan returned.
  // What each step returned is kept; a step that did not return leaves its
  // item empty.
  int Run(std::string_view keys) {
    // The keys must be waiting before the prompt runs, as nothing can type while it does.
    rig_.terminal.Type(keys);
    const RunEnded end = testing::RunEndOf([&] {
      search_ = DrivePrompt(rig_.kit, clock_, "Dbridge");
      log_ = SearchDirectory(*files_, *search_);
      counters_ = ScanLog(rig_.kit, *files_, clock_, *log_);
    });
    failure_ = end.failure;
    return end.exit_code;
  }

  // Declared before files_ and so destroyed after it: the directories outlast the file system
  // rooted in them.
  testing::TempTree tree_;
  std::unique_ptr<FileSystem> files_;
  testing::ScreenRig rig_;
  testing::FixedClock clock_{testing::SampleMoment()};
  std::optional<LogSearch> search_;
  std::optional<FoundLog> log_;
  std::optional<SpeedCounters> counters_;
  Failure failure_;
};

TEST_F(SearchAndScanTest, ScreenAndFreqLog) {
  // A decoy in the root: it matches too, but the walk keeps the last match. Scanning it instead
  // would give one line and a CONNECT 300.
  tree_.Write("c/DBRIDGE.LOG",
              "07/01 10:00:00  Modem reports: CONNECT 300\r\n");
  tree_.Write("c/DB/DBRIDGE.LOG", kLog);
  EXPECT_EQ(Run("c\r"), -1);

  ASSERT_TRUE(search_.has_value());
  EXPECT_EQ(search_->scan_root, "c:\\");
  ASSERT_TRUE(log_.has_value());
  EXPECT_EQ(log_->path, "c:\\DB\\DBRIDGE.LOG");
  // One call at 2400 (third place) and one at 14400 (fifth).
  EXPECT_EQ(counters_, (SpeedCounters{0, 0, 1, 0, 1, 0}));

  EXPECT_EQ(RowText(rig_.screen, 2),
            "\xB3    -*- Tarnowick -*- v2.01b  Connect speed and file request "
            "log scanner      \xB3");
  // The date is 20 characters, so 60 blanks remain: 29 before it and 31 after.
  EXPECT_EQ(
      RowText(rig_.screen, 4),
      std::string(29, ' ') + "Tuesday July 6, 1993" + std::string(31, ' '));
  EXPECT_EQ(RowText(rig_.screen, 5), std::string(80, ' '));
  EXPECT_EQ(RowText(rig_.screen, 6), std::string(80, ' '));
  EXPECT_EQ(CellText(rig_.screen, 1, 7, 20), "Processing Line: 13 ");
  // The label fills columns 1 to 17 in its own colour; the number starts at column 18.
  EXPECT_TRUE(RowAttrIs(rig_.screen, 7, 1, 17, 0x13));
  EXPECT_TRUE(RowAttrIs(rig_.screen, 7, 18, 80, 0x1F));

  // A record takes its time from the line naming the caller: 23:20:01, not the connect's 23:19:58
  // or the request's 23:20:30. Without a caller the date and time take no room, so STRAY.ZIP
  // follows 42 blanks where the other files follow 56 characters. A request longer than its 18
  // columns is written whole, here 30 letters.
  const std::string blank18(18, ' ');
  EXPECT_EQ(
      tree_.Read("work/DBFreq.log"),
      "      -*- Tarnowick -*- v2.01b  Connect speed and file request log "
      "scanner\r\n"
      "                    Tuesday July 6, 1993     9:30:00 a.m.\r\n"
      " \r\n"
      "  Date   Time       Name                Address      File "
      "Requested\r\n" +
          std::string(79, '\xCD') + "\r\n" +
          "07/05 23:15:05  Example Board         1:234/5           "
          "NODELIST.ZIP      \r\n" +
          "  " + blank18 + "    " + blank18 + "STRAY.ZIP         \r\n" +
          "07/05 23:20:01  Eighteen Chars BBS    2:345/6           "
          "A-REQUEST-TEXT-OF-30-LETTERS..\r\n");
}

TEST_F(SearchAndScanTest, NoLogOnTheDrive) {
  // The right contents under another name: only the name decides a match.
  tree_.Write("c/DB/OTHER.LOG", kLog);
  tree_.Write("work/DBFreq.log", "an earlier run's records\r\n");
  EXPECT_EQ(Run("c\r"), 1);
  // The walk returns normally with an empty path; it is the scan that ends the run.
  ASSERT_TRUE(log_.has_value());
  EXPECT_EQ(log_->path, "");
  // Standard error tells the name sought and the drive as typed.
  EXPECT_EQ(failure_.what, "can't find Dbridge.log on drive");
  EXPECT_EQ(failure_.file, "c:\\");
  EXPECT_EQ(CellText(rig_.screen, 23, 9, 35),
            "Can't find log!.  Program Aborting.");
  // The box lies over the search screen; the date on row 4 stays.
  EXPECT_EQ(CellText(rig_.screen, 30, 4, 20), "Tuesday July 6, 1993");
  EXPECT_EQ(rig_.screen.At(5, 8).ch, 0xD5);
  EXPECT_EQ(tree_.Read("work/DBFreq.log"), "an earlier run's records\r\n");
}

TEST_F(SearchAndScanTest, FreqLogThatCannotBeMade) {
  tree_.Write("c/DB/DBRIDGE.LOG", kLog);
  tree_.MakeDir("work/DBFreq.log");  // a directory stands in its way
  EXPECT_EQ(Run("C\r"), 1);
  ASSERT_TRUE(log_.has_value());
  // The log was found, so the same message box here comes from DBFreq.log alone.
  EXPECT_EQ(log_->path, "C:\\DB\\DBRIDGE.LOG");
  EXPECT_EQ(CellText(rig_.screen, 23, 9, 35),
            "Can't find log!.  Program Aborting.");
  EXPECT_FALSE(counters_.has_value());
}

}  // namespace
}  // namespace trwk
