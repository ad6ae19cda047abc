#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/ansi_export.h"
#include "report/report_samples.h"

namespace trwk {
namespace {

using namespace std::string_literals;

TextScreen ScreenOf(uint8_t ch, uint8_t attr) {
  TextScreen screen;
  for (ScreenCell& cell : screen.cells()) cell = {ch, attr};
  return screen;
}

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

TEST(EncodeScreenToAnsiTest, WorkedExample) {
  TextScreen screen = ScreenOf(' ', 0x04);
  screen.At(1, 1) = {'H', 31};
  screen.At(2, 1) = {'i', 31};
  screen.At(3, 1) = {' ', 23};
  screen.At(4, 1) = {'x', 158};
  screen.At(5, 1) = {'y', 4};
  const std::string expected =
      "\x1b[2J\x1b[0m\x1b[1;37;44mHi\x1b[0;44m \x1b[1;5;33mx\x1b[0;31my";
  EXPECT_EQ(EncodeScreenToAnsi(screen).substr(0, expected.size()), expected);
}

// 2000 blanks in white on blue: the opening and 49 blanks, 30 lines of 64
// blanks, and the last 31 blanks: 32 lines, none longer than 70.
TEST(EncodeScreenToAnsiTest, OneColourScreenIsSplitIntoLinesOfSeventy) {
  std::string expected =
      "\x1b[2J\x1b[0m\x1b[1;37;44m" + Blanks(49) + "\x1b[s\r\n";
  for (int line = 0; line < 30; ++line) {
    expected += "\x1b[u" + Blanks(64) + "\x1b[s\r\n";
  }
  expected += "\x1b[u" + Blanks(31) + "\x1b[0;37;40m";
  EXPECT_EQ(EncodeScreenToAnsi(ScreenOf(' ', 0x1F)), expected);
}

TEST(EncodeScreenToAnsiTest, OpeningNamesBothColours) {
  struct Case {
    uint8_t first_attr;
    std::string opening;
  };
  const Case cases[] = {
      {0x07, "\x1b[2J\x1b[0m\x1b[37;40m"},
      {0x06, "\x1b[2J\x1b[0m\x1b[33;40m"},
      {0x1F, "\x1b[2J\x1b[0m\x1b[1;37;44m"},
      {0xF4, "\x1b[2J\x1b[0m\x1b[5;31;47m"},
      {0x9E, "\x1b[2J\x1b[0m\x1b[1;5;33;44m"},
  };
  for (const Case& c : cases) {
    TextScreen screen = ScreenOf('.', 0x07);
    screen.At(1, 1) = {'#', c.first_attr};
    // The first cell follows the opening without a change of its own.
    EXPECT_EQ(EncodeScreenToAnsi(screen).substr(0, c.opening.size() + 1),
              c.opening + "#")
        << int{c.first_attr};
  }
}

// A piece that brings the line to exactly 70 characters (with "\e[s")
// stays; one more character and it starts the next line.
TEST(EncodeScreenToAnsiTest, PieceThatReachesSeventyStays) {
  const std::string opening = "\x1b[2J\x1b[0m\x1b[1;37;44m";
  struct Case {
    int bright_cells;  // white on blue, then light grey on blue
    std::string first_line;
    std::string second_line_start;
  };
  const Case cases[] = {
      // 18 + 41 + 8 ("\e[0;44m ") + 3 = 70.
      {41, opening + Blanks(41) + "\x1b[0;44m \x1b[s\r\n", "\x1b[u  "},
      // 18 + 42 + 8 + 3 = 71.
      {42, opening + Blanks(42) + "\x1b[s\r\n", "\x1b[u\x1b[0;44m  "},
  };
  for (const Case& c : cases) {
    TextScreen screen = ScreenOf(' ', 0x17);
    for (int i = 0; i < c.bright_cells; ++i) screen.cells()[i].attr = 0x1F;
    const std::string ansi = EncodeScreenToAnsi(screen);
    EXPECT_EQ(ansi.substr(0, c.first_line.size()), c.first_line);
    EXPECT_EQ(ansi.substr(c.first_line.size(), c.second_line_start.size()),
              c.second_line_start);
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The file's shape, on screens with every attribute and character (but
// CR and LF, which would look like line ends here).
TEST(EncodeScreenToAnsiTest, EveryLineSavesAndRestoresAndStaysShort) {
  std::vector<TextScreen> screens = {testing::SampleReportScreen(),
                                     testing::AllAttributesScreen()};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    screens.push_back(testing::RandomScreen(seed, "\r\n"));
  }
  for (const TextScreen& screen : screens) {
    const std::vector<std::string> lines =
        SplitLines(EncodeScreenToAnsi(screen));
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      SCOPED_TRACE(line);
      const bool last = i + 1 == lines.size();
      EXPECT_LE(line.size(), last ? 77u : 70u);
      EXPECT_TRUE(line.starts_with(i == 0 ? "\x1b[2J" : "\x1b[u"));
      if (last) {
        EXPECT_TRUE(line.ends_with("\x1b[0;37;40m"));
      } else {
        EXPECT_TRUE(line.ends_with("\x1b[s"));
        // Breaking earlier would have been wrong: the line is only ended
        // when the next piece (at least one byte) does not fit.
        EXPECT_GE(line.size(), 70u - 12u);
      }
    }
  }
}

// The report screen of a normal run, byte for byte. TRWK_UPDATE_GOLDEN=1
// writes the file anew; check a new file by eye before keeping it.
TEST(EncodeScreenToAnsiTest, ReportScreenMatchesGoldenFile) {
  const std::filesystem::path golden =
      testing::ReportTestDir() / "golden" / "report_screen.ans";
  const std::string ansi = EncodeScreenToAnsi(testing::SampleReportScreen());
  if (std::getenv("TRWK_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << ansi;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::ostringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(ansi, stored.str());
  // Cell (1,1) is the header box's corner in brown on black.
  const std::string start = "\x1b[2J\x1b[0m\x1b[33;40m\xd5";
  EXPECT_EQ(ansi.substr(0, start.size()), start);
}

}  // namespace
}  // namespace trwk
