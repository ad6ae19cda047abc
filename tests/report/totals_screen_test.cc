/*
 * Checks the connection totals from the counts per speed to the finished screen.
 * ComputeSpeedPercents is tested alone for its rounding; ShowConnectionTotals is then run on a
 * rig, and its screen is compared cell by cell with one painted here from fixed columns and rows.
 * A further test encodes that screen to ANSI and reads it back, to see that long totals survive
 * the trip in their own rows. The last test gives no connections at all, where the run must end
 * with an abort box instead of returning percentages.
 */
#include "report/totals_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "base/run_end.h"
#include "report/ansi_export.h"
#include "report/ansi_reader.h"
#include "support/run_end_of.h"
#include "support/screen_cells.h"
#include "support/screen_rig.h"

namespace trwk {
namespace {

using testing::AnsiReader;
using testing::Paint;
using testing::PaintRun;
using testing::SameCells;
using testing::ScreenRig;

// The log the counts are said to come from.
constexpr char kLogPath[] = "C:\\DB\\DBRIDGE.LOG";

// Counts and results are in the same speed order, slowest first. The rounded shares needn't add up
// to 100, since each is rounded on its own.
struct ShareCase {
  const char* name;
  SpeedCounters counts;
  std::array<int64_t, kSpeedCount> rounded;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type. Failures
// then show the case's name instead of its raw bytes.
void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

class SharesTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(SharesTest, RoundsEachShareHalvesAwayFromZero) {
  const ShareCase& c = GetParam();
  const SpeedPercents percents = ComputeSpeedPercents(c.counts);
  for (int i = 0; i < kSpeedCount; ++i) {
    EXPECT_EQ(percents[i].rounded, c.rounded[i]) << "speed " << i;
    // The unrounded share is held only to its range here; the rounded values above pin it no
    // closer than half a percent.
    EXPECT_GE(percents[i].share, 0.0);
    EXPECT_LE(percents[i].share, 100.0);
  }
}

// The cases sit on both sides of a half, where a change in the arithmetic shows first. One in 199
// is just above 0.5 and gives 1, one in 201 is just below and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Shares, SharesTest,
    ::testing::Values(
        ShareCase{
            "OneThirdTwoThirds", {1, 0, 0, 0, 0, 2}, {33, 0, 0, 0, 0, 67}},
        // 12.5 and 87.5: both halves go up, the sum is 101.
        ShareCase{"HalvesGoUp", {0, 1, 0, 0, 7, 0}, {0, 13, 0, 0, 88, 0}},
        ShareCase{"AllAtOneSpeed", {0, 0, 0, 250, 0, 0}, {0, 0, 0, 100, 0, 0}},
        // 0.5025 percent and 0.4975 percent.
        ShareCase{"OneIn199", {1, 198, 0, 0, 0, 0}, {1, 99, 0, 0, 0, 0}},
        ShareCase{"OneIn201", {1, 200, 0, 0, 0, 0}, {0, 100, 0, 0, 0, 0}},
        // 1/40 * 100 is the double 2.5 exactly, so it goes up.
        ShareCase{"OneIn40", {0, 0, 1, 39, 0, 0}, {0, 0, 3, 98, 0, 0}},
        // 23/40 * 100 is 57.49999999999999 as a double; multiplying before
        // dividing would give 57.5 and 58.
        ShareCase{"DivisionFirst", {23, 17, 0, 0, 0, 0}, {57, 43, 0, 0, 0, 0}},
        ShareCase{"BeyondSixteenBits",
                  {32767, 10000, 0, 0, 0, 40000},
                  {40, 12, 0, 0, 0, 48}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Compares the double exactly, which is sound because 2.5 has an exact binary form. The rounded
// result alone wouldn't prove it: 3 would also come from 2.6.
TEST(SharesTest, OneIn40IsExactlyTwoAndAHalf) {
  const SpeedPercents percents = ComputeSpeedPercents({1, 39, 0, 0, 0, 0});
  EXPECT_EQ(percents[0].share, 2.5);
}

// The totals screen as it must look, built cell by cell from its layout.
struct TotalsCase {
  const char* name;
  SpeedCounters counts;
  // Counts as shown, which for ten digits or more is a shortened form and not the number itself.
  std::array<const char*, kSpeedCount> count_texts;
  // Each text is four characters wide, padded on the left, so a shorter share also checks the
  // blanks before it.
  std::array<const char*, kSpeedCount> percent_texts;
  // The total is written out in full whatever its length, unlike the counts.
  const char* total_text;
  std::array<int64_t, kSpeedCount> rounded;
  int cursor_row;  // after the total's line end
};

constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint8_t kLightCyanOnBlue = 0x1B;
constexpr uint8_t kRedOnBlue = 0x14;

// Paints in layers, and later calls overwrite earlier ones, so the order matters: the title goes
// over the top border, and a nine-digit last count goes over the right border. Rows 16 to 21 get
// labels but no bars, because the totals step leaves those to the graph.
TextScreen ExpectedTotalsScreen(const TotalsCase& c) {
  TextScreen s;
  for (ScreenCell& cell : s.cells()) cell = {' ', kWhiteOnBlue};
  // The total ends in column 80 from six digits on; the label moves left
  // with it.
  const int total_length = static_cast<int>(std::strlen(c.total_text));
  // Up to six digits start at column 75. Seven start at 74, so the last digit still lands in
  // column 80 and never spills onto the box below.
  const int total_column = 75 - std::max(0, total_length - 6);
  // The label is 19 characters with its trailing space, so it ends right before the total.
  Paint(s, total_column - 19, 7, kRedOnBlue, "Total Connections: ");
  Paint(s, total_column, 7, kYellowOnBlue, c.total_text);

  Paint(s, 1, 8, kWhiteOnBlue, "\xd5");
  PaintRun(s, 2, 8, kWhiteOnBlue, 205, 78);
  Paint(s, 80, 8, kWhiteOnBlue, "\xb8");
  // Replaces part of the border run just painted, starting with the title's own leading blank.
  Paint(s, 22, 8, kYellowOnBlue, " Connection Totals of Calls Received");
  for (int row = 9; row <= 13; ++row) {
    Paint(s, 1, row, kWhiteOnBlue, "\xb3");
    Paint(s, 80, row, kWhiteOnBlue, "\xb3");
  }
  Paint(s, 1, 14, kWhiteOnBlue, "\xd4");
  PaintRun(s, 2, 14, kWhiteOnBlue, 205, 78);
  Paint(s, 80, 14, kWhiteOnBlue, "\xbe");

  // These arrays run in parallel with the counters, so index 0 is 300 baud in each and index 5 is
  // 16800. A new speed needs an entry in all of them.
  const int name_columns[] = {4, 15, 28, 41, 53, 67};
  const char* names[] = {"300 baud",  "1200 baud",  "2400 baud",
                         "9600 baud", "14400 baud", "16800 baud"};
  const int count_columns[] = {8, 18, 31, 44, 57, 72};
  const int percent_columns[] = {6, 17, 30, 43, 56, 70};
  const char* labels[] = {
      "  300b:", " 1200b:", " 2400b:", " 9600b:", "14400b:", "16800b:"};
  for (int i = 0; i < kSpeedCount; ++i) {
    Paint(s, name_columns[i], 10, kWhiteOnBlue, names[i]);
    // Comes after the borders on purpose: nine digits from column 72 reach column 80 and take the
    // place of the border cell in row 12.
    Paint(s, count_columns[i], 12, kLightCyanOnBlue, c.count_texts[i]);
    Paint(s, percent_columns[i], 13, kLightCyanOnBlue, c.percent_texts[i]);
    Paint(s, 3, 16 + i, kYellowOnBlue, labels[i]);
  }

  const std::string gap14(14, ' ');
  // The marks stand at columns 11, 26, 41, 56 and 71, fifteen cells apart. That is five graph
  // steps of three cells, so a 25 percent bar from column 11 ends at 25, just left of its mark.
  Paint(s, 11, 22, kWhiteOnBlue,
        "\xb3" + gap14 + "\xb3" + gap14 + "\xb3" + gap14 + "\xb3" + gap14 +
            "\xb3");
  const std::string gap12(12, ' ');
  // With gaps of 12 the middle labels are centred under their marks: "25%" covers columns 25 to
  // 27, around the mark at 26.
  Paint(s, 11, 23, kLightCyanOnBlue,
        "0%" + gap12 + "25%" + gap12 + "50%" + gap12 + "75%" + gap12 + "100%");
  return s;
}

void PrintTo(const TotalsCase& c, std::ostream* out) { *out << c.name; }

class TotalsScreenTest : public ::testing::TestWithParam<TotalsCase> {};

// Besides the cells, this checks what the next step relies on: the returned percentages, the
// cursor's place and the colour left in force.
TEST_P(TotalsScreenTest, DrawsEveryCellOfTheScreen) {
  const TotalsCase& c = GetParam();
  ScreenRig rig;
  rig.WhiteOnBlue();
  const SpeedPercents percents =
      ShowConnectionTotals(rig.kit, c.counts, kLogPath);

  EXPECT_TRUE(SameCells(ExpectedTotalsScreen(c), rig.screen));
  for (int i = 0; i < kSpeedCount; ++i) {
    EXPECT_EQ(percents[i].rounded, c.rounded[i]) << "speed " << i;
  }
  EXPECT_EQ(rig.console.cursor_column(), 1);
  // Row 8 when the total stops short of column 80. When it fills that column the console has
  // already wrapped, and the line end adds one more row.
  EXPECT_EQ(rig.console.cursor_row(), c.cursor_row);
  EXPECT_EQ(rig.console.current_attr(), kWhiteOnBlue);
  EXPECT_GT(rig.terminal.animation_steps(), 0) << "the box grows";
}

// The cases step through the lengths at which the layout changes: five and six digits for the
// total, nine and ten for a count. Shortened counts are cut, not rounded: 99,999,999,999 is shown
// as 99999M although it is almost 100000M. The largest case has six equal counts whose sum is one
// below the 64-bit limit, and each share of 16.67 percent rounds to 17, so the shares add up to
// 102.
INSTANTIATE_TEST_SUITE_P(
    Screens, TotalsScreenTest,
    ::testing::Values(
        TotalsCase{
            .name = "OneThirdTwoThirds",
            .counts = {1, 0, 0, 0, 0, 2},
            .count_texts = {"1", "0", "0", "0", "0", "2"},
            .percent_texts = {" 33%", "  0%", "  0%", "  0%", "  0%", " 67%"},
            .total_text = "3",
            .rounded = {33, 0, 0, 0, 0, 67},
            .cursor_row = 8},
        TotalsCase{
            .name = "HalvesGoUp",
            .counts = {0, 1, 0, 0, 7, 0},
            .count_texts = {"0", "1", "0", "0", "7", "0"},
            .percent_texts = {"  0%", " 13%", "  0%", "  0%", " 88%", "  0%"},
            .total_text = "8",
            .rounded = {0, 13, 0, 0, 88, 0},
            .cursor_row = 8},
        // "100%" fills columns 6 to 9 exactly.
        TotalsCase{
            .name = "AllAtOneSpeed",
            .counts = {250, 0, 0, 0, 0, 0},
            .count_texts = {"250", "0", "0", "0", "0", "0"},
            .percent_texts = {"100%", "  0%", "  0%", "  0%", "  0%", "  0%"},
            .total_text = "250",
            .rounded = {100, 0, 0, 0, 0, 0},
            .cursor_row = 8},
        // Five digits: the 16800 count reaches column 76, the total 79.
        TotalsCase{
            .name = "FiveDigits",
            .counts = {32767, 10000, 0, 0, 0, 40000},
            .count_texts = {"32767", "10000", "0", "0", "0", "40000"},
            .percent_texts = {" 40%", " 12%", "  0%", "  0%", "  0%", " 48%"},
            .total_text = "82767",
            .rounded = {40, 12, 0, 0, 0, 48},
            .cursor_row = 8},
        // A six-digit total ends in column 80, so the console wraps to
        // (1,8) and the line end takes the cursor on to (1,9); no cell of
        // the box is touched.
        TotalsCase{
            .name = "SixDigitTotal",
            .counts = {10000, 20000, 30000, 40000, 50000, 60000},
            .count_texts = {"10000", "20000", "30000", "40000", "50000",
                            "60000"},
            .percent_texts = {"  5%", " 10%", " 14%", " 19%", " 24%", " 29%"},
            .total_text = "210000",
            .rounded = {5, 10, 14, 19, 24, 29},
            .cursor_row = 9},
        // Counts beyond what a DOS counter held: row 7 and the counts row
        // stay inside the 80 columns, so the box's corner is untouched.
        TotalsCase{
            .name = "SevenDigitTotal",
            .counts = {0, 0, 0, 0, 0, 1'860'000},
            .count_texts = {"0", "0", "0", "0", "0", "1860000"},
            .percent_texts = {"  0%", "  0%", "  0%", "  0%", "  0%", "100%"},
            .total_text = "1860000",
            .rounded = {0, 0, 0, 0, 0, 100},
            .cursor_row = 9},
        // Nine digits fill the last count's columns 72 to 80; ten are
        // shown in thousands.
        TotalsCase{
            .name = "NineAndTenDigitCounts",
            .counts = {1'000'000'000, 0, 0, 0, 0, 999'999'999},
            .count_texts = {"1000000K", "0", "0", "0", "0", "999999999"},
            .percent_texts = {" 50%", "  0%", "  0%", "  0%", "  0%", " 50%"},
            .total_text = "1999999999",
            .rounded = {50, 0, 0, 0, 0, 50},
            .cursor_row = 9},
        TotalsCase{
            .name = "ElevenDigitCount",
            .counts = {99'999'999'999, 0, 0, 0, 0, 0},
            .count_texts = {"99999M", "0", "0", "0", "0", "0"},
            .percent_texts = {"100%", "  0%", "  0%", "  0%", "  0%", "  0%"},
            .total_text = "99999999999",
            .rounded = {100, 0, 0, 0, 0, 0},
            .cursor_row = 9},
        TotalsCase{
            .name = "TwoToTheFortieth",
            .counts = {0, 0, 0, 0, int64_t{1} << 40, 0},
            .count_texts = {"0", "0", "0", "0", "1099511M", "0"},
            .percent_texts = {"  0%", "  0%", "  0%", "  0%", "100%", "  0%"},
            .total_text = "1099511627776",
            .rounded = {0, 0, 0, 0, 100, 0},
            .cursor_row = 9},
        // The largest total there is, in six counts of 19 digits.
        TotalsCase{
            .name = "LargestTotal",
            .counts = {1537228672809129301, 1537228672809129301,
                       1537228672809129301, 1537228672809129301,
                       1537228672809129301, 1537228672809129301},
            .count_texts = {"1537228T", "1537228T", "1537228T", "1537228T",
                            "1537228T", "1537228T"},
            .percent_texts = {" 17%", " 17%", " 17%", " 17%", " 17%", " 17%"},
            .total_text = "9223372036854775806",
            .rounded = {17, 17, 17, 17, 17, 17},
            .cursor_row = 9}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The bulletin of the same screen, read back as a display shows it: row 7
// ends in column 80 and the box's corner below is untouched.
TEST(TotalsScreenTest, BulletinHoldsLargeTotalsInTheirRows) {
  // Only the last speed gets a count, because its column is the nearest to the right border and
  // has the least room.
  const struct {
    int64_t count;
    std::string row7_end;
    std::string count_text;
  } cases[] = {
      {1'860'000, "Total Connections: 1860000", "1860000"},
      {int64_t{1} << 40, "Total Connections: 1099511627776", "1099511M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row7_end);
    ScreenRig rig;
    rig.WhiteOnBlue();
    ShowConnectionTotals(rig.kit, {0, 0, 0, 0, 0, c.count}, kLogPath);
    const AnsiReader::Page page =
        AnsiReader::Read(EncodeScreenToAnsi(rig.screen));
    // Both checks must stop the test, because the lambda below indexes the rows without a bounds
    // check.
    ASSERT_EQ(page.problem, "");
    ASSERT_EQ(page.rows.size(), 25u);
    // Takes columns and rows from 1, as the screen does, and turns them into indexes from 0. The
    // caller must keep column plus length within the row.
    auto text = [&page](int column, int row, std::size_t length) {
      std::string cells;
      for (std::size_t i = 0; i < length; ++i) {
        cells += static_cast<char>(
            page.rows[row - 1][static_cast<std::size_t>(column - 1) + i].ch);
      }
      return cells;
    };
    // The column where a text ending in column 80 begins: 26 characters start at 55. The
    // comparison takes in one cell before it, which must be blank, so leftovers of a wider label
    // would show.
    const int start = 81 - static_cast<int>(c.row7_end.size());
    EXPECT_EQ(text(start - 1, 7, c.row7_end.size() + 1), " " + c.row7_end);
    // The corner and the first border cell are what a total running past column 80 would
    // overwrite.
    EXPECT_EQ(text(1, 8, 2), "\xd5\xcd");
    // The padding fills columns 72 to 79 and the border must follow in 80. The subtraction is
    // unsigned, so a count text here may have at most eight characters.
    EXPECT_EQ(
        text(72, 12, 9),
        c.count_text + std::string(8 - c.count_text.size(), ' ') + "\xb3");
  }
}

TEST(TotalsScreenAbortTest, NoConnectionsAbortsBeforeDrawing) {
  ScreenRig rig;
  rig.WhiteOnBlue();
  // Stays empty only if the call leaves by ending the run, since the assignment is never reached
  // then.
  std::optional<SpeedPercents> percents;  // none: the step did not return
  // Runs the step and hands back the RunEnded that stopped it, so the exit code and the failure
  // text can be looked at.
  const RunEnded end = testing::RunEndOf([&] {
    percents = ShowConnectionTotals(rig.kit, SpeedCounters{}, kLogPath);
  });
  EXPECT_EQ(end.trailer, "");
  EXPECT_EQ(end.exit_code, 4);
  EXPECT_FALSE(percents.has_value());
  // Standard error names the log that was counted.
  EXPECT_EQ(end.failure.what, "no connects found in the log");
  EXPECT_EQ(end.failure.file, kLogPath);
  // Exactly one pause of three seconds, which keeps the abort box in view before the run ends.
  EXPECT_EQ(rig.terminal.pauses(), std::vector<int>{3000});
  EXPECT_EQ(rig.terminal.animation_steps(), 0) << "no totals box";

  // Only the abort box is on the blank screen.
  TextScreen expected;
  // The background stays white on blue although the box is grey on black, so the abort must not
  // clear the screen in its own colours.
  for (ScreenCell& cell : expected.cells()) cell = {' ', kWhiteOnBlue};
  const uint8_t grey_on_black = 0x07;
  Paint(expected, 5, 8, grey_on_black, "\xd5");
  // The run of 69 fills columns 6 to 74, between corners at 5 and 75.
  PaintRun(expected, 6, 8, grey_on_black, 205, 69);
  Paint(expected, 75, 8, grey_on_black, "\xb8");
  Paint(expected, 5, 9, grey_on_black, "\xb3");
  Paint(expected, 75, 9, grey_on_black, "\xb3");
  Paint(expected, 5, 10, grey_on_black, "\xd4");
  PaintRun(expected, 6, 10, grey_on_black, 205, 69);
  Paint(expected, 75, 10, grey_on_black, "\xbe");
  // The attribute 0xF4 is red on light grey with the blink bit set.
  Paint(expected, 22, 9, 0xF4, "No connects found!  Program Aborting.");
  EXPECT_TRUE(SameCells(expected, rig.screen));
}

}  // namespace
}  // namespace trwk
