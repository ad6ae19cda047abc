#include "report/totals_screen.h"

#include <cmath>
#include <string_view>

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

constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kLightCyan = 11;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr uint8_t kVerticalLine = 179;

int64_t ConnectionTotal(const SpeedCounters& counters) {
  int64_t total = 0;
  for (int64_t count : counters) total += count;
  return total;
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

void ShowConnectionTotals(WindowKit& kit, const SpeedCounters& counters,
                          SpeedPercents* percents) {
  const int64_t total = ConnectionTotal(counters);
  if (total == 0) {
    AbortRun(kit, "No connects found!  Program Aborting.", 4,
             {"no connects found in the log"});
  }
  *percents = ComputeSpeedPercents(counters);

  kit.GrowFilledBox(1, 8, 80, 14, kWhite, kBlue, 4);
  kit.PutCentred(8, kYellow, kBlue, " Connection Totals of Calls Received");
  for (const SpeedLayout& speed : kLayout) {
    kit.PutText(speed.name_column, 10, kWhite, kBlue, speed.name);
  }
  for (int i = 0; i < kSpeedCount; ++i) {
    kit.PutText(3, 16 + i, kYellow, kBlue, kLayout[i].graph_label);
  }

  // Counts and percentages go through the console, on the blue background
  // the scan left. Figures are written whole, however long: counts of up to
  // nine digits keep clear of the next column's.
  Console& console = kit.console();
  console.SetTextColour(kLightCyan);
  for (int i = 0; i < kSpeedCount; ++i) {
    console.MoveCursor(kLayout[i].count_column, 12);
    console.ConsoleWriteNumber(counters[i]);
    console.MoveCursor(kLayout[i].percent_column, 13);
    console.ConsoleWriteNumber((*percents)[i].rounded, 3);
    console.ConsoleWriteChar('%');
  }

  DrawGraphScale(console);

  // Up to six digits the Total stays on row 7 (six end in column 80 and
  // carry the cursor to row 8, so the line end leaves it on row 9); a longer
  // one runs on into the box's corner like any console write.
  kit.PutText(56, 7, kRed, kBlue, "Total Connections: ");
  console.SetTextColour(kYellow);
  console.MoveCursor(75, 7);
  console.ConsoleWriteNumber(total);
  console.ConsoleLineEnd();
  console.SetTextColour(kWhite);
}

}  // namespace trwk
