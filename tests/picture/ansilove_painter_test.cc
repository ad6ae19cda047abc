#include "picture/ansilove_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/ansi_export.h"
#include "report/report_samples.h"
#include "support/png_pixels.h"
#include "support/temp_tree.h"

namespace trwk {
namespace {

using testing::DecodePng;
using testing::PngPixels;

// The `ansilove` command's picture of the file, with the options the demo
// has always used (none but the output name).
std::string CommandPicture(const testing::TempTree& tree,
                           const std::string& ansi) {
  tree.Write("TRWK.ANS", ansi);
  const std::string command = "ansilove -q -o '" +
                              tree.Path("TRWK.ANS.png").string() + "' '" +
                              tree.Path("TRWK.ANS").string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  return tree.Read("TRWK.ANS.png");
}

// The program's own picture of a bulletin equals the `ansilove` command's
// on the same bytes, pixel for pixel: the totals screen, every attribute
// (blink shown as ansilove shows it without iCE colours) and random cells
// with every character the bulletin may hold.
TEST(AnsilovePainterTest, PictureEqualsTheAnsiloveCommandsPixelForPixel) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the ansilove command is not installed";
  }
  const std::vector<std::pair<const char*, TextScreen>> screens = {
      {"report", testing::SampleReportScreen()},
      {"attributes", testing::AllAttributesScreen()},
      {"random", testing::RandomScreen(11, "\x09\x0a\x0d\x1a\x1b")},
  };
  const std::unique_ptr<AnsiPainter> painter = CreateAnsilovePainter();
  const testing::TempTree tree;
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    const std::string ansi = EncodeScreenToAnsi(screen);
    std::string own_png;
    ASSERT_TRUE(painter->PaintPng(ansi, &own_png));
    const std::string command_png = CommandPicture(tree, ansi);
    ASSERT_FALSE(command_png.empty()) << "ansilove failed";

    PngPixels own, command;
    ASSERT_TRUE(DecodePng(own_png, &own));
    ASSERT_TRUE(DecodePng(command_png, &command));
    EXPECT_EQ(own.width, 640u);  // 80 cells of 8 pixels
    EXPECT_EQ(own.width, command.width);
    EXPECT_EQ(own.height, command.height);
    EXPECT_TRUE(own.rgba == command.rgba) << "the pixels differ";
  }
}

// Different screens give different pictures (the comparison above cannot
// pass on pictures that ignore their input).
TEST(AnsilovePainterTest, PictureFollowsTheBytes) {
  const std::unique_ptr<AnsiPainter> painter = CreateAnsilovePainter();
  std::string report_png, blank_png;
  ASSERT_TRUE(painter->PaintPng(
      EncodeScreenToAnsi(testing::SampleReportScreen()), &report_png));
  ASSERT_TRUE(painter->PaintPng(EncodeScreenToAnsi(TextScreen{}), &blank_png));
  PngPixels report, blank;
  ASSERT_TRUE(DecodePng(report_png, &report));
  ASSERT_TRUE(DecodePng(blank_png, &blank));
  EXPECT_EQ(report.width, blank.width);
  EXPECT_FALSE(report.rgba == blank.rgba);
}

TEST(AnsilovePainterTest, NothingToDrawIsAFailure) {
  const std::unique_ptr<AnsiPainter> painter = CreateAnsilovePainter();
  std::string png = "untouched";
  EXPECT_FALSE(painter->PaintPng("", &png));
  EXPECT_EQ(png, "untouched");
  // The library itself was there.
  EXPECT_EQ(painter->FailureReason(), "");
}

// A picture library that is not there, or that lacks the functions the
// picture is drawn with, draws no picture, and the painter says why: every
// time it is asked, not only the first.
TEST(AnsilovePainterTest, LibraryThatCannotBeLoadedDrawsNothingAndSaysWhy) {
  const struct Case {
    const char* name;
    const char* library;
    const char* error;  // a piece of the loader's words
  } cases[] = {
      {"missing", "libtarnowick-no-such-library.so.1",
       "libtarnowick-no-such-library.so.1"},
      {"without the functions", "libm.so.6", "ansilove_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<AnsiPainter> painter =
        CreateAnsilovePainter(c.library);
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::string png = "untouched";
      EXPECT_FALSE(painter->PaintPng(
          EncodeScreenToAnsi(testing::SampleReportScreen()), &png));
      EXPECT_EQ(png, "untouched");
      const std::string reason = painter->FailureReason();
      EXPECT_TRUE(
          reason.starts_with("the picture library could not be loaded: "))
          << reason;
      EXPECT_NE(reason.find(c.error), std::string::npos) << reason;
    }
  }
}

}  // namespace
}  // namespace trwk
