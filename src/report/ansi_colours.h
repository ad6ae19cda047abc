#ifndef TARNOWICK_REPORT_ANSI_COLOURS_H_
#define TARNOWICK_REPORT_ANSI_COLOURS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/ansi_export.h"

namespace trwk {

// A colour change held in place, so that the encoder makes no allocation
// per cell. The longest change is 12 bytes («\e[0;5;31;44m»).
class ColourChangeText {
 public:
  static constexpr std::size_t kCapacity = 12;

  std::string_view view() const { return {bytes_, size_}; }
  std::size_t size() const { return size_; }

  void Append(std::string_view text) {
    for (char c : text) bytes_[size_++] = c;
  }
  void Append(char c) { bytes_[size_++] = c; }
  char& back() { return bytes_[size_ - 1]; }
  void Clear() { size_ = 0; }

 private:
  char bytes_[kCapacity] = {};
  std::size_t size_ = 0;
};

// AnsiColourChange without the string.
ColourChangeText ColourChange(const CellColours& old, const CellColours& now);

}  // namespace trwk

#endif  // TARNOWICK_REPORT_ANSI_COLOURS_H_
