#ifndef TARNOWICK_TESTS_REPORT_REPORT_SAMPLES_H_
#define TARNOWICK_TESTS_REPORT_REPORT_SAMPLES_H_

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>

#include "base/text_screen.h"
#include "loganalysis/speed_counters.h"
#include "report/speed_graph.h"
#include "report/totals_screen.h"
#include "support/screen_cells.h"
#include "support/screen_rig.h"

namespace trwk::testing {

// The screen a normal run exports: the search screen's header as the drive
// prompt redraws it, the scan's line count, the totals and the bars.
inline TextScreen SampleReportScreen() {
  ScreenRig rig;
  rig.WhiteOnBlue();
  WindowKit& kit = rig.kit;
  Console& console = rig.console;
  kit.DrawBox(1, 1, 80, 3, 6, 0, 4);
  kit.PutCentred(2, 14, 0,
                 "-*- Tarnowick -*- v2.01b  "
                 "Connect speeds and file requests, D'Bridge");
  kit.PutCentred(4, 3, 1, "Tuesday July 6, 1993");
  kit.PutText(1, 7, 3, 1, "Processing Line: ");
  console.MoveCursor(18, 7);
  console.SetTextBackground(9);
  console.ConsoleWriteNumber(4711);
  console.ConsoleLineEnd();

  const SpeedCounters counts = {3, 41, 187, 96, 412, 268};
  const SpeedPercents percents =
      ShowConnectionTotals(kit, counts, "C:\\DB\\DBRIDGE.LOG");
  DrawSpeedGraph(console, percents, 178);
  return rig.screen;
}

// Every cell a random character and attribute; characters in `avoid` are
// not used.
inline TextScreen RandomScreen(uint32_t seed, std::string_view avoid) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  TextScreen screen;
  for (ScreenCell& cell : screen.cells()) {
    int ch;
    do {
      ch = byte(random);
    } while (avoid.find(static_cast<char>(ch)) != std::string_view::npos);
    cell = {static_cast<uint8_t>(ch), static_cast<uint8_t>(byte(random))};
  }
  return screen;
}

// Runs of a few cells in each of the 256 attributes, in an order that
// switches bright and blink on and off in every combination.
inline TextScreen AllAttributesScreen() {
  TextScreen screen;
  int i = 0;
  for (ScreenCell& cell : screen.cells()) {
    const int step = i / 3;
    cell = {static_cast<uint8_t>('A' + step % 26),
            static_cast<uint8_t>((step * 37) % 256)};
    ++i;
  }
  return screen;
}

// The folder of this file in the source tree.
inline std::filesystem::path ReportTestDir() {
  return std::filesystem::path(TRWK_SOURCE_DIR) / "tests" / "report";
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_REPORT_REPORT_SAMPLES_H_
