/*
 * Checks the six-bar graph of connection speeds in two stages: how a whole-percent share becomes a
 * number of started five-percent steps, and how those steps land on the screen as runs of one
 * character. The drawing tests copy the screen before the call, paint the expected bars on the
 * copy and compare every cell, so a stray write elsewhere also fails. Each step is three cells
 * wide, which makes a full bar 60 cells.
 */
#include "report/speed_graph.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/screen_cells.h"
#include "support/screen_rig.h"

namespace trwk {
namespace {

using testing::PaintRun;
using testing::SameCells;
using testing::ScreenRig;

// A started step counts whole, so the share is divided by five and rounded up: 25 gives 5, while
// 26 gives 6. Only zero and below give an empty bar, so even 1 percent stays visible.
TEST(SpeedBucketTest, CountsStartedStepsOfFivePercent) {
  struct Case {
    int64_t share;
    int bucket;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {5, 1},
      {6, 2},
      {10, 2},
      {11, 3},
      {25, 5},
      {26, 6},
      {33, 7},
      {50, 10},
      {51, 11},
      {67, 14},
      {95, 19},
      {96, 20},
      {100, 20},
      // Cannot come from real counts; drawn as the nearest share inside.
      {-3, 0},
      {101, 20},
      {250, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedBucket(c.share), c.bucket) << "share " << c.share;
  }
}

// Fills both fields with the same whole number, so these cases can't tell which of the two the
// graph reads.
SpeedPercents PercentsOf(const std::array<int64_t, kSpeedCount>& rounded) {
  SpeedPercents percents{};
  for (int i = 0; i < kSpeedCount; ++i) {
    percents[i].rounded = rounded[i];
    percents[i].share = static_cast<double>(rounded[i]);
  }
  return percents;
}

// The lengths are in cells, three to a step: 33 percent is 7 steps and 21 cells, 67 percent is 14
// steps and 42 cells.
struct BarsCase {
  // Also becomes part of the test's name, so it must be unique here and hold only letters, digits
  // or underscores.
  const char* name;
  std::array<int64_t, kSpeedCount> rounded;
  int16_t graph_char;
  uint8_t bar_char;  // what lands on the screen
  std::array<int, kSpeedCount> lengths;
};

void PrintTo(const BarsCase& c, std::ostream* out) { *out << c.name; }

class BarsTest : public ::testing::TestWithParam<BarsCase> {};

TEST_P(BarsTest, DrawsEachBarInItsColour) {
  const BarsCase& c = GetParam();
  ScreenRig rig;
  rig.WhiteOnBlue();
  const TextScreen before = rig.screen;
  DrawSpeedGraph(rig.console, PercentsOf(c.rounded), c.graph_char);

  // White, light grey, light green, yellow, light red, light cyan on blue.
  const uint8_t attrs[kSpeedCount] = {0x1F, 0x17, 0x1A, 0x1E, 0x1C, 0x1B};
  TextScreen expected = before;
  for (int i = 0; i < kSpeedCount; ++i) {
    // Bars start at column 11, one row per speed from 16 to 21, so a full one ends at column 70.
    PaintRun(expected, 11, 16 + i, attrs[i], c.bar_char, c.lengths[i]);
  }
  EXPECT_TRUE(SameCells(expected, rig.screen));
  EXPECT_EQ(rig.console.cursor_column(), 1);
  EXPECT_EQ(rig.console.cursor_row(), 22);
  EXPECT_EQ(rig.console.current_attr(), 0x1F);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, BarsTest,
    ::testing::Values(BarsCase{.name = "ThirdAndTwoThirds",
                               .rounded = {33, 0, 0, 0, 0, 67},
                               .graph_char = 178,
                               .bar_char = 178,
                               .lengths = {21, 0, 0, 0, 0, 42}},
                      // 25 ends just left of the 25% mark; 100 at column 70.
                      BarsCase{.name = "EveryRow",
                               .rounded = {1, 5, 6, 25, 100, 11},
                               .graph_char = 219,
                               .bar_char = 219,
                               .lengths = {3, 3, 6, 15, 60, 9}},
                      BarsCase{.name = "HighBitsOfGraphCharIgnored",
                               .rounded = {0, 0, 0, 0, 50, 50},
                               .graph_char = 434,
                               .bar_char = 178,
                               .lengths = {0, 0, 0, 0, 30, 30}},
                      BarsCase{.name = "NegativeGraphChar",
                               .rounded = {100, 0, 0, 0, 0, 0},
                               .graph_char = -78,
                               .bar_char = 178,
                               .lengths = {60, 0, 0, 0, 0, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A bar character that is a console control code acts as one: nothing is
// stored, so the screen keeps what it had.
TEST(BarsControlCodeTest, ControlCodesActInsteadOfDrawing) {
  struct Case {
    int16_t graph_char;
    std::array<int64_t, kSpeedCount> rounded;
    // One beep per cell: 5 percent is 3 cells and 15 percent is 9.
    int beeps;
  };
  const Case cases[] = {
      {7, {5, 0, 0, 0, 0, 15}, 3 + 9},
      {8, {5, 0, 0, 0, 0, 15}, 0},
      {13, {5, 0, 0, 0, 0, 15}, 0},
      {-243, {5, 0, 0, 0, 0, 15}, 0},  // low 8 bits 13
      // Line feeds move the cursor down; kept short of the screen's end,
      // where they would scroll.
      {10, {5, 5, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graph_char);
    ScreenRig rig;
    rig.WhiteOnBlue();
    const TextScreen before = rig.screen;
    DrawSpeedGraph(rig.console, PercentsOf(c.rounded), c.graph_char);
    EXPECT_TRUE(SameCells(before, rig.screen));
    EXPECT_EQ(rig.terminal.beeps(), c.beeps);
    // Holds for line feeds too, so the final row doesn't depend on where the bar characters left
    // the cursor.
    EXPECT_EQ(rig.console.cursor_row(), 22);
  }
}

}  // namespace
}  // namespace trwk
