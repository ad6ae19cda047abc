#include "report/totals_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/colours.h"
#include "base/exit_codes.h"
#include "base/text_screen.h"
#include "screen/abort_box.h"

namespace trwk {

namespace {

// Where each speed stands on the totals screen, in counter order.
struct SpeedLayout {
  std::string_view name;  // on row 10
  int name_column;
  int count_column;              // row 12
  int percent_column;            // row 13
  std::string_view graph_label;  // column 3, rows 16 to 21
};

constexpr SpeedLayout kLayout[kSpeedCount] = {
    {"300 baud", 4, 8, 6, "  300b:"},
    {"1200 baud", 15, 18, 17, " 1200b:"},
    {"2400 baud", 28, 31, 30, " 2400b:"},
    {"9600 baud", 41, 44, 43, " 9600b:"},
    {"14400 baud", 53, 57, 56, "14400b:"},
    {"16800 baud", 67, 72, 70, "16800b:"},
};

constexpr uint8_t kVerticalLine = 179;

// Row 7: the label and, from kTotalColumn, the total; a total of more than
// six digits would run past column 80, so the label and the total move left
// by what it has more (the total then always ends in column 80).
constexpr std::string_view kTotalLabel = "Total Connections: ";
constexpr int kTotalColumn = 75;
constexpr int kTotalDigitsInPlace = 6;

// The counts row holds nine digits per count (the last one's ninth is on
// the box's right side in column 80); a longer count is shown in thousands,
// millions, ... with the unit's letter, in at most eight characters, so it
// reaches neither the next count nor the box's side.
constexpr std::size_t kCountDigitsInPlace = 9;

std::string CountText(int64_t count) {
  std::string text = std::to_string(count);
  if (text.size() <= kCountDigitsInPlace) return text;
  static constexpr char kUnits[] = {'K', 'M', 'G', 'T', 'P', 'E'};
  std::size_t unit = 0;
  count /= 1000;
  while (count >= 10'000'000) {  // seven digits and the unit
    count /= 1000;
    ++unit;
  }
  return std::to_string(count) + kUnits[unit];
}

// The frame of the bar graph: the scale line on row 22 and its labels on
// row 23, through the console.
void DrawGraphScale(Console& console) {
  console.MoveCursor(11, 22);
  console.SetTextColour(kWhite);
  for (int mark = 0; mark < 4; ++mark) {
    console.ConsoleWriteChar(kVerticalLine);
    console.ConsoleWriteChar(' ', 14);
  }
  console.ConsoleWriteChar(kVerticalLine);
  console.ConsoleLineEnd();

  console.MoveCursor(11, 23);
  console.SetTextColour(kLightCyan);
  console.ConsoleWrite("0%");
  for (std::string_view label : {"25%", "50%", "75%", "100%"}) {
    console.ConsoleWriteChar(' ', 12);
    console.ConsoleWrite(label);
  }
  console.ConsoleLineEnd();
}

}  // namespace

int64_t ConnectionTotal(const SpeedCounters& counters) {
  int64_t total = 0;
  for (int64_t count : counters) total += count;
  return total;
}

SpeedPercents ComputeSpeedPercents(const SpeedCounters& counters) {
  SpeedPercents percents{};
  const int64_t total = ConnectionTotal(counters);
  if (total == 0) return percents;
  for (int i = 0; i < kSpeedCount; ++i) {
    // Division first: 1 of 40 must come out as the double 2.5 exactly.
    const double share =
        static_cast<double>(counters[i]) / static_cast<double>(total) * 100.0;
    percents[i].share = share;
    percents[i].rounded = static_cast<int64_t>(std::round(share));
  }
  return percents;
}

SpeedPercents ShowConnectionTotals(WindowKit& kit,
                                   const SpeedCounters& counters,
                                   std::string_view log_path) {
  const int64_t total = ConnectionTotal(counters);
  if (total == 0) {
    AbortRun(kit, "No connects found!  Program Aborting.", kExitNoConnects,
             {"no connects found in the log", std::string(log_path)});
  }
  const SpeedPercents percents = ComputeSpeedPercents(counters);

  kit.GrowFilledBox(1, 8, kScreenColumns, 14, kWhite, kBlue,
                    kBorderDoubleHorizontal);
  kit.PutCentred(8, kYellow, kBlue, " Connection Totals of Calls Received");
  for (const SpeedLayout& speed : kLayout) {
    kit.PutText(speed.name_column, 10, kWhite, kBlue, speed.name);
  }
  for (int i = 0; i < kSpeedCount; ++i) {
    kit.PutText(3, 16 + i, kYellow, kBlue, kLayout[i].graph_label);
  }

  // Counts and percentages go through the console, on the blue background
  // the scan left.
  Console& console = kit.console();
  console.SetTextColour(kLightCyan);
  for (int i = 0; i < kSpeedCount; ++i) {
    console.MoveCursor(kLayout[i].count_column, 12);
    console.ConsoleWrite(CountText(counters[i]));
    console.MoveCursor(kLayout[i].percent_column, 13);
    console.ConsoleWriteNumber(percents[i].rounded, 3);
    console.ConsoleWriteChar('%');
  }

  DrawGraphScale(console);

  // Six digits and more end in column 80 and carry the cursor to row 8, so
  // the line end leaves it on row 9.
  const std::string total_text = std::to_string(total);
  const int shift =
      std::max(0, static_cast<int>(total_text.size()) - kTotalDigitsInPlace);
  const int total_column = kTotalColumn - shift;
  kit.PutText(total_column - static_cast<int>(kTotalLabel.size()), 7, kRed,
              kBlue, kTotalLabel);
  console.SetTextColour(kYellow);
  console.MoveCursor(total_column, 7);
  console.ConsoleWrite(total_text);
  console.ConsoleLineEnd();
  console.SetTextColour(kWhite);
  return percents;
}

}  // namespace trwk
