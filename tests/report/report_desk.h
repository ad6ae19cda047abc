#ifndef TARNOWICK_TESTS_REPORT_REPORT_DESK_H_
#define TARNOWICK_TESTS_REPORT_REPORT_DESK_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "base/text_screen.h"
#include "loganalysis/speed_counters.h"
#include "ports/break_flag.h"
#include "report/speed_graph.h"
#include "report/totals_screen.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/scripted_terminal.h"

namespace trwk::testing {

// A screen with its console and window kit, left as the log scan leaves
// it: every cell blank in white on blue, CurrentAttr white on blue.
struct ReportDesk {
  ReportDesk() {
    kit.FillArea(1, 1, 80, 25, 15, 1);
    console.SetTextBackground(1);
    console.SetTextColour(15);
  }

  TextScreen screen;
  ScriptedTerminal terminal;
  BreakFlag break_flag;
  Console console{screen, terminal, break_flag};
  WindowKit kit{console};
};

// Writes `text` straight into `screen` from (column, row) in `attr`, for
// building expected screens by hand.
inline void Paint(TextScreen& screen, int column, int row, uint8_t attr,
                  std::string_view text) {
  for (char c : text)
    screen.At(column++, row) = {static_cast<uint8_t>(c), attr};
}

inline void PaintRun(TextScreen& screen, int column, int row, uint8_t attr,
                     uint8_t ch, int count) {
  Paint(screen, column, row, attr,
        std::string(static_cast<std::size_t>(count), static_cast<char>(ch)));
}

// Passes when both screens hold the same characters and attributes; else
// lists the first cells that differ.
inline ::testing::AssertionResult SameCells(const TextScreen& expected,
                                            const TextScreen& actual) {
  std::ostringstream diff;
  int differences = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& e = expected.At(column, row);
      const ScreenCell& a = actual.At(column, row);
      if (e == a) continue;
      if (++differences <= 12) {
        diff << "\n  (" << column << "," << row << "): expected char "
             << int{e.ch} << " attr " << int{e.attr} << ", got char "
             << int{a.ch} << " attr " << int{a.attr};
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " cells differ:" << diff.str();
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_REPORT_REPORT_DESK_H_
