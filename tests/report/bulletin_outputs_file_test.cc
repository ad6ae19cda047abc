// The bulletin's picture and page as files: written whole, replacing the old
// file only then, and every failure reported with the file's own place.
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

namespace trwk {
namespace {

using testing::MemoryFileSystem;

// Paints the ANSI bytes themselves, marked, or fails when told to.
class FakePainter : public AnsiPainter {
 public:
  bool PaintPng(std::string_view ansi, std::string* png) override {
    painted = std::string(ansi);
    if (fail) return false;
    *png = "PNG:" + painted;
    return true;
  }
  bool fail = false;
  std::string painted;
};

constexpr DateTime kRunDate = {1993, 7, 6, 2, 23, 59, 58, 0};

struct Ended {
  int exit_code = -1;
  std::string trailer;
};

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
  EXPECT_EQ(ansi, files.Contents("C:\\BBS\\TRWK.ANS"));

  ExportAnsiToPng(ansi, painter, files, "C:\\BBS\\TRWK.ANS.png");
  EXPECT_EQ(painter.painted, ansi);
  EXPECT_EQ(files.Contents("C:\\BBS\\TRWK.ANS.png"), "PNG:" + ansi);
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

// Each way a write can fail, for the picture and the page: the run ends
// with the run-time error report naming the file and the operation, and the
// file there before is left whole.
TEST(BulletinOutputsTest, FailureIsReportedAndLeavesTheOldFileWhole) {
  constexpr auto kCreate = MemoryFileSystem::Op::kCreate;
  constexpr auto kWrite = MemoryFileSystem::Op::kWrite;
  constexpr auto kClose = MemoryFileSystem::Op::kClose;
  constexpr std::size_t kPlenty = 1 << 20;
  struct Case {
    const char* name;
    const char* target;
    MemoryFileSystem::Op op;
    int error;  // 0: nothing injected
    std::size_t free_space;
    int exit_code;
    const char* trailer;
  };
  struct Output {
    const char* name;
    const char* old_file;
    const char* segment;  // as the report shows it
    std::function<void(MemoryFileSystem&, const char*)> write;
  };
  const Output outputs[] = {
      {"Picture", "C:\\BBS\\TRWK.PNG", "0005",
       [](MemoryFileSystem& files, const char* target) {
         FakePainter painter;
         ExportAnsiToPng("\x1b[0m ansi", painter, files, target);
       }},
      {"Page", "C:\\BBS\\TRWK.HTM", "0006",
       [](MemoryFileSystem& files, const char* target) {
         ExportScreenToHtml(testing::SampleReportScreen(), kRunDate, files,
                            target);
       }},
  };
  const Case cases[] = {
      {"MissingDirectory", "C:\\NOWHERE\\X", kCreate, 0, kPlenty, 3,
       "Runtime error 003 at SSSS:0010.\r\n"},
      {"AccessDenied", nullptr, kCreate, 5, kPlenty, 5,
       "Runtime error 005 at SSSS:0010.\r\n"},
      {"DiskFull", nullptr, kWrite, 0, 10, 101,
       "Runtime error 101 at SSSS:0060.\r\n"},
      {"DriveNotReady", nullptr, kClose, 152, kPlenty, 152,
       "Runtime error 152 at SSSS:0070.\r\n"},
  };
  for (const Output& output : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(output.name) + " " + c.name);
      MemoryFileSystem files("C:\\");
      files.AddFile(output.old_file, "old contents");
      files.set_free_space(c.free_space);
      if (c.error != 0) files.FailNext(c.op, c.error);
      const Ended ended = RunToEnd([&] {
        output.write(files, c.target != nullptr ? c.target : output.old_file);
      });
      std::string trailer = c.trailer;
      trailer.replace(trailer.find("SSSS"), 4, output.segment);
      EXPECT_EQ(ended.exit_code, c.exit_code);
      EXPECT_EQ(ended.trailer, trailer);
      EXPECT_EQ(files.Contents(output.old_file), "old contents");
      EXPECT_EQ(files.open_files(), 0);
    }
  }
}

TEST(ExportAnsiToPngTest, PictureThatCannotBeDrawnIsReportedBeforeTheFile) {
  MemoryFileSystem files("C:\\");
  files.AddFile("C:\\TRWK.ANS.png", "old picture");
  FakePainter painter;
  painter.fail = true;
  const Ended ended = RunToEnd(
      [&] { ExportAnsiToPng("ansi", painter, files, "C:\\TRWK.ANS.png"); });
  EXPECT_EQ(ended.exit_code, 162);
  EXPECT_EQ(ended.trailer, "Runtime error 162 at 0005:0080.\r\n");
  EXPECT_EQ(files.Contents("C:\\TRWK.ANS.png"), "old picture");
}

}  // namespace
}  // namespace trwk
