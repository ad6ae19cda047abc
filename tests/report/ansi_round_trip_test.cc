#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/ansi_export.h"
#include "report/ansi_reader.h"
#include "report/report_samples.h"

namespace trwk {
namespace {

using testing::AnsiReader;

// The page shows exactly the screen's 25 rows, cell for cell.
::testing::AssertionResult ShowsScreen(const AnsiReader::Page& page,
                                       const TextScreen& screen) {
  if (!page.problem.empty()) {
    return ::testing::AssertionFailure() << "display problem: " << page.problem;
  }
  if (page.rows.size() != kScreenRows) {
    return ::testing::AssertionFailure() << page.rows.size() << " rows";
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& shown = page.rows[row - 1][column - 1];
      const ScreenCell& want = screen.At(column, row);
      if (shown != want) {
        return ::testing::AssertionFailure()
               << "(" << column << "," << row << ") shows char "
               << int{shown.ch} << " attr " << int{shown.attr}
               << ", screen has char " << int{want.ch} << " attr "
               << int{want.attr};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The reader's own rules, on small streams.
TEST(AnsiReaderTest, FollowsTheDisplayRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int column, row;  // where to look
    ScreenCell cell;
  };
  const std::string row_of_80(80, '.');
  const Case cases[] = {
      {"DefaultColours", "A", 1, 1, {'A', 0x07}},
      {"BrightYellowOnBlue", "\x1b[1;33;44mA", 1, 1, {'A', 0x1E}},
      {"BlinkRedOnWhite", "\x1b[5;31;47mA", 1, 1, {'A', 0xF4}},
      {"ResetKeepsNothing", "\x1b[1;5;32;41m\x1b[0mA", 1, 1, {'A', 0x07}},
      {"EmptyParameterResets", "\x1b[1;32m\x1b[mA", 1, 1, {'A', 0x07}},
      {"CyanIsThree", "\x1b[36mA", 1, 1, {'A', 0x03}},
      // Column 80 wraps at once: the line end after it goes one row more.
      {"WrapsAtOnce", row_of_80 + "\r\nB", 1, 3, {'B', 0x07}},
      {"SaveAndRestore", "AB\x1b[s\r\n\x1b[uC", 3, 1, {'C', 0x07}},
      {"SaveAtWrap", row_of_80 + "\x1b[s\r\n\x1b[uC", 1, 2, {'C', 0x07}},
      {"ClearHomes", "AB\x1b[2JC", 1, 1, {'C', 0x07}},
      {"CarriageReturn", "AB\rC", 1, 1, {'C', 0x07}},
      {"Backspace", "AB\bC", 2, 1, {'C', 0x07}},
      {"Tab", "A\tC", 9, 1, {'C', 0x07}},
      {"HighBytesAreGlyphs", std::string("\xb2\x00", 2), 2, 1, {0, 0x07}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiReader::Page page = AnsiReader::Read(c.bytes);
    EXPECT_EQ(page.problem, "");
    ASSERT_GE(static_cast<int>(page.rows.size()), c.row);
    EXPECT_EQ(page.rows[c.row - 1][c.column - 1], c.cell);
  }
}

TEST(AnsiReaderTest, ReportsWhatItDoesNotKnow) {
  for (std::string_view bytes :
       {"\x1b[7m", "\x1b[2K", "\x1b[1J", "\x1bM", "\x1b[3", "\x1b[1s"}) {
    EXPECT_NE(AnsiReader::Read(bytes).problem, "") << bytes.substr(1);
  }
}

// The exported file shows the screen it was made from. The screen's
// characters must be ones the display shows as glyphs: the export writes
// every byte unchanged, so a BEL, BS, TAB, LF, CR, SUB or ESC on the screen
// acts on a real display instead of being shown.
constexpr std::string_view kDisplayControls = "\x07\x08\x09\x0a\x0d\x1a\x1b";

TEST(AnsiRoundTripTest, DisplayShowsTheExportedScreen) {
  struct Sample {
    std::string name;
    TextScreen screen;
  };
  std::vector<Sample> samples = {
      {"report", testing::SampleReportScreen()},
      {"all attributes", testing::AllAttributesScreen()},
      {"default", TextScreen{}},
  };
  TextScreen blue;
  for (ScreenCell& cell : blue.cells()) cell = {' ', 0x1F};
  samples.push_back({"white on blue", blue});
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    samples.push_back({"random " + std::to_string(seed),
                       testing::RandomScreen(seed, kDisplayControls)});
  }
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const AnsiReader::Page page =
        AnsiReader::Read(EncodeScreenToAnsi(sample.screen));
    EXPECT_TRUE(ShowsScreen(page, sample.screen));
    EXPECT_EQ(page.final_attr, 0x07) << "left in light grey on black";
    EXPECT_EQ(page.beeps, 0);
  }
}

}  // namespace
}  // namespace trwk
