// The bulletin, its picture and page as files: written whole, replacing the
// old file only then, and every failure reported with the file's own place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/run_end.h"
#include "report/ansi_export.h"
#include "report/bulletin_page.h"
#include "report/bulletin_picture.h"
#include "report/report_samples.h"
#include "support/memory_file_system.h"
#include "support/whole_file_failures.h"

namespace trwk {
namespace {

using testing::ExpectWholeFileFailure;
using testing::MemoryFileSystem;
using testing::WholeFileFailureCases;
using testing::WholeFileFailureName;
using testing::WholeFileFailureTest;
using testing::WholeFileOutput;

// Paints the ANSI bytes themselves, marked, or fails when told to.
class FakePainter : public AnsiPainter {
 public:
  // Records the bytes before looking at the fail flag, so a test can see what was handed over even
  // when painting fails. On failure the output string is left untouched.
  bool PaintPng(std::string_view ansi, std::string* png) override {
    painted = std::string(ansi);
    if (fail) return false;
    *png = "PNG:" + painted;
    return true;
  }
  bool fail = false;
  std::string painted;
};

// Fixed, and passed both to the export and to the encoder that gives the expected page, so the
// comparison doesn't depend on the clock.
constexpr DateTime kRunDate = {1993, 7, 6, 2, 23, 59, 58, 0};

// An exit code of -1 with an empty trailer means the step returned without ending the run.
struct Ended {
  int exit_code = -1;
  std::string trailer;
};

// Turns the RunEnded exception into plain values a test can compare. Any other exception passes
// through and fails the test.
Ended RunToEnd(const std::function<void()>& step) {
  Ended ended;
  try {
    step();
  } catch (const RunEnded& end) {
    ended = {end.exit_code, end.trailer};
  }
  return ended;
}

TEST(ExportAnsiToPngTest, WritesWhatThePainterDrewOfTheBulletinBytes) {
  MemoryFileSystem files("C:\\MAIL");
  files.AddFile("C:\\BBS\\TRWK.ANS.png", "old picture");
  FakePainter painter;
  const std::string ansi = ExportScreenToAnsi(testing::SampleReportScreen(),
                                              files, "C:\\BBS\\TRWK.ANS");
  // The export returns the same bytes it wrote, so the picture can be made from them without
  // reading the bulletin back.
  EXPECT_EQ(ansi, files.Contents("C:\\BBS\\TRWK.ANS"));

  ExportAnsiToPng(ansi, painter, files, "C:\\BBS\\TRWK.ANS.png");
  EXPECT_EQ(painter.painted, ansi);
  // The mark in front proves that the painter's output reached the file, and not the ANSI bytes it
  // was given.
  EXPECT_EQ(files.Contents("C:\\BBS\\TRWK.ANS.png"), "PNG:" + ansi);
  EXPECT_EQ(files.open_files(), 0);
}

TEST(ExportBulletinPageTest, WritesThePageAroundTheScreen) {
  MemoryFileSystem files("C:\\MAIL");
  const TextScreen screen = testing::SampleReportScreen();
  // One request in all, for one file, with no requesting system listed: enough to put both a
  // period and a file table around the screen.
  const PageSurroundings around = {
      "C:\\DB\\DBRIDGE.LOG", LogPeriod{"07/05 00:00:00", "07/05 01:00:00"},
      RequestSummary{1, {{"FILES", 1}}, {}}};
  // A name without a path, so the page is expected in the current directory, C:\MAIL.
  ExportBulletinPage(screen, kRunDate, around, files, "TRWK.ANS.html");
  EXPECT_EQ(files.Contents("C:\\MAIL\\TRWK.ANS.html"),
            EncodeBulletinPage(screen, kRunDate, around));
  EXPECT_EQ(files.open_files(), 0);
}

TEST(ExportScreenToHtmlTest, WritesThePageOfTheScreen) {
  MemoryFileSystem files("C:\\MAIL");
  const TextScreen screen = testing::SampleReportScreen();
  ExportScreenToHtml(screen, kRunDate, files, "TRWK.ANS.html");
  EXPECT_EQ(files.Contents("C:\\MAIL\\TRWK.ANS.html"),
            EncodeScreenToHtml(screen, kRunDate));
  EXPECT_EQ(files.open_files(), 0);
}

// The bulletin, its picture and its page over the table of every way writing
// a whole file fails.
const WholeFileOutput kReportOutputs[] = {
    {"Bulletin", "C:\\BBS\\TRWK.ANS", "0004", true,
     [](MemoryFileSystem& files, std::string_view path) {
       ExportScreenToAnsi(testing::SampleReportScreen(), files, path);
     }},
    {"Picture", "C:\\BBS\\TRWK.PNG", "0005", true,
     [](MemoryFileSystem& files, std::string_view path) {
       // Made anew for each run and left willing to paint, so the failure has to come from writing
       // the file and not from the drawing.
       FakePainter painter;
       ExportAnsiToPng(EncodeScreenToAnsi(testing::SampleReportScreen()),
                       painter, files, path);
     }},
    {"Page", "C:\\BBS\\TRWK.HTM", "0006", true,
     [](MemoryFileSystem& files, std::string_view path) {
       ExportScreenToHtml(testing::SampleReportScreen(), kRunDate, files, path);
     }},
    {"PageAroundTheScreen", "C:\\BBS\\TRWK.HTM", "0006", true,
     [](MemoryFileSystem& files, std::string_view path) {
       // Goes through the other page function but expects the same place, 0006, as the row before:
       // both ways of making the page report alike. The log period and the requests are left empty
       // because only the writing matters here.
       ExportBulletinPage(
           testing::SampleReportScreen(), kRunDate,
           {"C:\\DB\\DBRIDGE.LOG", std::nullopt, RequestSummary{}}, files,
           path);
     }},
};

// Runs once for each pairing that WholeFileFailureCases makes from the outputs above, so a new row
// in that table is covered without another test.
TEST_P(WholeFileFailureTest, EndsTheRunAndLeavesTheOldFileWhole) {
  ExpectWholeFileFailure(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ReportOutputs, WholeFileFailureTest,
                         WholeFileFailureCases(kReportOutputs),
                         WholeFileFailureName);

TEST(ExportAnsiToPngTest, PictureThatCannotBeDrawnIsReportedBeforeTheFile) {
  MemoryFileSystem files("C:\\");
  files.AddFile("C:\\TRWK.ANS.png", "old picture");
  FakePainter painter;
  painter.fail = true;
  const Ended ended = RunToEnd(
      [&] { ExportAnsiToPng("ansi", painter, files, "C:\\TRWK.ANS.png"); });
  EXPECT_EQ(ended.exit_code, 162);
  // The drawing error carries 0005, the same first half as the picture's row in the table, so both
  // kinds of failure point to the picture.
  EXPECT_EQ(ended.trailer, "Runtime error 162 at 0005:0080.\r\n");
  // The old picture survives because painting comes before the file is touched; opening the file
  // first could lose it.
  EXPECT_EQ(files.Contents("C:\\TRWK.ANS.png"), "old picture");
}

}  // namespace
}  // namespace trwk
