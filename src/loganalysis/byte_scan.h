#ifndef TARNOWICK_LOGANALYSIS_BYTE_SCAN_H_
#define TARNOWICK_LOGANALYSIS_BYTE_SCAN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trwk {

// The bytes that end a line of a text file: a carriage return, a line feed,
// and the end-of-file mark, which ends the file as well.
inline constexpr char kCr = 13;
inline constexpr char kLf = 10;
inline constexpr char kEndOfFile = 26;

// The first carriage return (13), line feed (10) or end-of-file mark (26)
// in data[0, size), or `size` when there is none.
std::size_t FindLineEnd(const char* data, std::size_t size);

// One bit per column of a line of at most 80 characters (bit i for the
// character at index i).
struct ColumnMask {
  uint64_t low = 0;   // indexes 0 to 63
  uint64_t high = 0;  // indexes 64 to 79
  friend bool operator==(const ColumnMask&, const ColumnMask&) = default;
};

inline constexpr std::size_t kMaskedColumns = 80;

// The columns of the first 80 characters of `line` that hold one of the
// characters of `set`, one character at a time.
ColumnMask ColumnsHoldingSlowly(std::string_view line, std::string_view set);

#if defined(__SSE2__)
// Bit i set where text[i] is one of kSet, for i from 0 to 15.
template <char... kSet>
uint64_t BlockHolding(const char* text) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(kSet)))),
   ...);
  return static_cast<uint16_t>(_mm_movemask_epi8(hits));
}
#endif

// The same for a set known when compiling, sixteen characters at a time
// where the processor can.
template <char... kSet>
ColumnMask ColumnsHolding(std::string_view line) {
#if defined(__SSE2__)
  const std::size_t size = std::min(line.size(), kMaskedColumns);
  const char* text = line.data();
  if (size < 16) {
    // Too short for a whole block: a copy is read instead.
    char copy[16] = {};
    std::memcpy(copy, text, size);
    return {BlockHolding<kSet...>(copy) & ((uint64_t{1} << size) - 1), 0};
  }
  // Blocks at 0, 16, 32, ... and one that ends with the line, overlapping
  // the one before it; every block's bits land at a multiple of 16.
  uint64_t parts[kMaskedColumns / 16] = {};
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    parts[i / 16] = BlockHolding<kSet...>(text + i);
  }
  if (i < size) {
    parts[i / 16] = BlockHolding<kSet...>(text + size - 16) >> (i + 16 - size);
  }
  return {parts[0] | parts[1] << 16 | parts[2] << 32 | parts[3] << 48,
          parts[4]};
#else
  static constexpr char kChars[] = {kSet...};
  return ColumnsHoldingSlowly(line, std::string_view(kChars, sizeof kChars));
#endif
}

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_BYTE_SCAN_H_
