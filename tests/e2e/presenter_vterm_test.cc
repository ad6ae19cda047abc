// The presenter's bytes, read by an emulated terminal, must show exactly the
// text screen: every glyph, every colour, the cursor, frame after frame of
// random changes (which is where a diffing output goes wrong).

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "base/cp437.h"
#include "e2e/vt_screen.h"
#include "tty/presenter.h"

namespace trwk::e2e {
namespace {

// Compares every cell and the cursor; stops at the first few differences.
::testing::AssertionResult ShowsScreen(const VtScreen& vt,
                                       const TextScreen& screen) {
  int differences = 0;
  std::string report;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& want = screen.At(column, row);
      const VtCell got = vt.At(column, row);
      // The comparison is on what is displayed: the screen's byte is translated from code page 437
      // to Unicode first, since the terminal stores characters, while colours are compared as one
      // attribute byte.
      if (got.ch != Cp437ToUnicode(want.ch) || got.DosAttr() != want.attr) {
        // Every mismatch is counted, but only the first five are described, so the total in the
        // failure message stays exact.
        if (++differences <= 5) {
          report += "(" + std::to_string(column) + "," + std::to_string(row) +
                    "): byte " + std::to_string(want.ch) + " attr " +
                    std::to_string(want.attr) + ", shown U+" +
                    std::to_string(got.ch) + " attr " +
                    std::to_string(got.DosAttr()) + "\n";
        }
      }
    }
  }
  const CursorShape shape = screen.cursor_shape();
  const bool hidden = shape.top == 0 && shape.bottom == 0;
  // Equality is the failure here: one flag says visible and the other hidden, so they must differ.
  // A shape of 0, 0 means hidden.
  if (vt.modes().cursor_visible == hidden) {
    ++differences;
    report += "cursor visibility\n";
  }
  // A hidden cursor's position is not compared, because nobody can see where it was left.
  if (!hidden && (vt.cursor_column() != screen.cursor_column() ||
                  vt.cursor_row() != screen.cursor_row())) {
    ++differences;
    report += "cursor at (" + std::to_string(vt.cursor_column()) + "," +
              std::to_string(vt.cursor_row()) + ")\n";
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " differences:\n"
                                       << report;
}

// A burst of changes like the program's: a run of text in one colour, a
// filled rectangle, single cells, a cursor move.
void ChangeScreen(std::mt19937& random, TextScreen* screen) {
  auto pick = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  const auto attr = static_cast<uint8_t>(pick(0, 255));
  switch (pick(0, 3)) {
    case 0: {  // a line of text
      const int row = pick(1, kScreenRows);
      const int start = pick(1, kScreenColumns);
      // The end is drawn anew on each pass. At least one cell is written and at most 31, cut at
      // the last column: from column 78, no more than 78 to 80.
      for (int c = start; c <= std::min(kScreenColumns, start + pick(0, 30));
           ++c) {
        screen->At(c, row) = {static_cast<uint8_t>(pick(0, 255)), attr};
      }
      break;
    }
    case 1: {  // a box's worth of cells
      const int x1 = pick(1, kScreenColumns), y1 = pick(1, kScreenRows);
      // The far corner is drawn from the near one onward, so a box is never empty and may be a
      // single cell or the whole screen.
      const int x2 = pick(x1, kScreenColumns), y2 = pick(y1, kScreenRows);
      const auto ch = static_cast<uint8_t>(pick(0, 255));
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) screen->At(x, y) = {ch, attr};
      }
      break;
    }
    case 2:  // scattered cells
      for (int i = pick(1, 8); i > 0; --i) {
        screen->At(pick(1, kScreenColumns), pick(1, kScreenRows)) = {
            static_cast<uint8_t>(pick(0, 255)),
            static_cast<uint8_t>(pick(0, 255))};
      }
      break;
    default: {
      // The last shape is the one ShowsScreen takes as hidden, so runs also switch the cursor off
      // and on.
      const CursorShape shapes[] = {{6, 7}, {4, 7}, {0, 0}};
      screen->set_cursor(pick(1, kScreenColumns), pick(1, kScreenRows));
      screen->set_cursor_shape(shapes[pick(0, 2)]);
      break;
    }
  }
}

struct Setting {
  const char* name;
  bool bright_colours;
  int rows;
  int columns;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing parameter would be
// printed as raw bytes.
void PrintTo(const Setting& setting, std::ostream* out) {
  *out << setting.name;
}

class PresenterThroughTerminalTest : public ::testing::TestWithParam<Setting> {
};

TEST_P(PresenterThroughTerminalTest, EveryFrameShowsTheScreen) {
  const Setting& setting = GetParam();
  PresenterOptions options;
  options.bright_colours = setting.bright_colours;
  // Presenter, terminal and screen live through all frames, so a wrong cell left by one update
  // remains visible to later comparisons.
  Presenter presenter(options);
  presenter.SetTerminalSize(setting.rows, setting.columns);
  VtScreen vt(setting.rows, setting.columns);
  // The fixed seed makes a failing frame number repeatable with the same standard library.
  std::mt19937 random(20240611);
  TextScreen screen;
  std::string out;
  for (int frame = 0; frame < 400; ++frame) {
    for (int burst = std::uniform_int_distribution<int>(1, 6)(random);
         burst > 0; --burst) {
      ChangeScreen(random, &screen);
    }
    // This happens before frames 96, 193, 290 and 387, leaving long stretches of ordinary updates
    // between them.
    if (frame % 97 == 96) presenter.Invalidate();
    out.clear();
    presenter.Render(screen, &out);
    vt.Feed(out);
    // The first bad frame ends the test, as later ones would start from a terminal that is already
    // wrong.
    ASSERT_TRUE(ShowsScreen(vt, screen)) << "frame " << frame;
  }
  // Outside the 80x25 picture the terminal keeps its own colours.
  if (setting.columns > kScreenColumns) {
    // Only the 100-column setting gets here. The attribute reads 0x07 for default colours, so fg
    // is checked as well: -1 shows that no colour was set.
    EXPECT_EQ(vt.At(kScreenColumns + 1, 1).DosAttr(), 0x07);
    EXPECT_EQ(vt.At(kScreenColumns + 1, 1).fg, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PresenterThroughTerminalTest,
    ::testing::Values(Setting{"SixteenColours", true, 25, 80},
                      Setting{"EightColoursWithBold", false, 25, 80},
                      Setting{"LargerTerminal", true, 30, 100}),
    [](const ::testing::TestParamInfo<Setting>& param) {
      return param.param.name;
    });

}  // namespace
}  // namespace trwk::e2e
