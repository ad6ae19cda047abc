#ifndef TARNOWICK_TESTS_SUPPORT_SCREEN_TEXT_H_
#define TARNOWICK_TESTS_SUPPORT_SCREEN_TEXT_H_

#include <string>

#include "base/text_screen.h"

namespace trwk::testing {

// The characters of `count` cells from (column, row), in screen order.
inline std::string CellText(const TextScreen& screen, int column, int row,
                            int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int index = (row - 1) * kScreenColumns + (column - 1) + i;
    text.push_back(
        static_cast<char>(screen.cells()[static_cast<std::size_t>(index)].ch));
  }
  return text;
}

// A whole row's characters.
inline std::string RowText(const TextScreen& screen, int row) {
  return CellText(screen, 1, row, kScreenColumns);
}

// True when every cell of columns [from, to] on `row` has attribute `attr`.
inline bool RowAttrIs(const TextScreen& screen, int row, int from, int to,
                      uint8_t attr) {
  for (int c = from; c <= to; ++c) {
    if (screen.At(c, row).attr != attr) return false;
  }
  return true;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_SCREEN_TEXT_H_
