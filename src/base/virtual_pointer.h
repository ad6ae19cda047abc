#ifndef TARNOWICK_BASE_VIRTUAL_POINTER_H_
#define TARNOWICK_BASE_VIRTUAL_POINTER_H_

#include <cstdint>
#include <optional>

#include "base/key_event.h"

namespace trwk {

// The pointer of the PC mouse reader, for a terminal or console that cannot
// move the user's pointer. Each wait for a key puts it on cell (40,13); it
// moves as far as the real pointer moves. Reaching row 12 or above gives
// "up" (128), row 16 or below "down" (129), column 39 or left of it "left"
// (130), column 43 or right of it "right" (131).
class VirtualPointer {
 public:
  static constexpr int kHomeColumn = 40;
  static constexpr int kHomeRow = 13;

  // A new wait for a key begins: the pointer goes home.
  void GoHome() {
    column_ = kHomeColumn;
    row_ = kHomeRow;
  }

  // The real pointer is on (column, row): the code its movement gives, if
  // any. The first report only tells where the real pointer is.
  std::optional<uint8_t> Move(int column, int row) {
    if (!known_) {
      known_ = true;
      real_column_ = column;
      real_row_ = row;
      return std::nullopt;
    }
    column_ += column - real_column_;
    row_ += row - real_row_;
    real_column_ = column;
    real_row_ = row;
    if (row_ <= 12) return mouse::kUp;
    if (row_ >= 16) return mouse::kDown;
    if (column_ <= 39) return mouse::kLeft;
    if (column_ >= 43) return mouse::kRight;
    return std::nullopt;
  }

 private:
  int column_ = kHomeColumn;
  int row_ = kHomeRow;
  bool known_ = false;  // whether the real pointer's cell is known yet
  int real_column_ = 0;
  int real_row_ = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_BASE_VIRTUAL_POINTER_H_
