#ifndef TARNOWICK_BASE_TEXT_SCREEN_H_
#define TARNOWICK_BASE_TEXT_SCREEN_H_

#include <array>
#include <cstdint>

namespace trwk {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// One character cell of the colour text display: a code page 437 byte and
// an attribute byte (bits 0-3 foreground, 4-6 background, 7 blink).
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// Cursor shape as top and bottom scan lines (0..15); (0, 0) hides it.
struct CursorShape {
  uint8_t top = 6;
  uint8_t bottom = 7;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// The display memory of the text screen, plus the hardware cursor. Both the
// console and the window kit write here; the presenter shows it and the ANSI
// export reads it back. Positions are 1-based, column first.
class TextScreen {
 public:
  TextScreen() = default;

  ScreenCell& At(int column, int row) { return cells_[Index(column, row)]; }
  const ScreenCell& At(int column, int row) const {
    return cells_[Index(column, row)];
  }
  static constexpr bool OnScreen(int column, int row) {
    return column >= 1 && column <= kScreenColumns && row >= 1 &&
           row <= kScreenRows;
  }

  // Cells row by row from (1,1), 2000 in all.
  std::array<ScreenCell, kScreenColumns * kScreenRows>& cells() {
    return cells_;
  }
  const std::array<ScreenCell, kScreenColumns * kScreenRows>& cells() const {
    return cells_;
  }

  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  void set_cursor(int column, int row) {
    cursor_column_ = column;
    cursor_row_ = row;
  }
  CursorShape cursor_shape() const { return cursor_shape_; }
  void set_cursor_shape(CursorShape shape) { cursor_shape_ = shape; }

 private:
  static constexpr int Index(int column, int row) {
    return (row - 1) * kScreenColumns + (column - 1);
  }

  std::array<ScreenCell, kScreenColumns * kScreenRows> cells_{};
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  CursorShape cursor_shape_{};
};

}  // namespace trwk

#endif  // TARNOWICK_BASE_TEXT_SCREEN_H_
