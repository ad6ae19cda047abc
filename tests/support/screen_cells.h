#ifndef TARNOWICK_TESTS_SUPPORT_SCREEN_CELLS_H_
#define TARNOWICK_TESTS_SUPPORT_SCREEN_CELLS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "base/text_screen.h"

namespace trwk::testing {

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

#endif  // TARNOWICK_TESTS_SUPPORT_SCREEN_CELLS_H_
