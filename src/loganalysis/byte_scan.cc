/*
 * Finds line ends and set characters in text. FindLineEnd tests sixteen bytes at once where SSE2
 * exists and leaves the tail to a byte loop; ColumnsHoldingSlowly builds its mask one character at
 * a time.
 */
#include "loganalysis/byte_scan.h"

namespace trwk {

namespace {

bool IsLineEnd(char ch) { return ch == kCr || ch == kLf || ch == kEndOfFile; }

}  // namespace

ColumnMask ColumnsHoldingSlowly(std::string_view line, std::string_view set) {
  ColumnMask mask;
  const std::size_t size = std::min(line.size(), kMaskedColumns);
  for (std::size_t i = 0; i < size; ++i) {
    if (set.find(line[i]) == std::string_view::npos) continue;
    if (i < 64) {
      mask.low |= uint64_t{1} << i;
    } else {
      mask.high |= uint64_t{1} << (i - 64);
    }
  }
  return mask;
}

std::size_t FindLineEnd(const char* data, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  // Only whole blocks are loaded, so nothing past `size` is read: with size 20 the loop stops at i
  // = 16.
  for (; i + 16 <= size; i += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
        _mm_cmpeq_epi8(block, eof));
    const int bits = _mm_movemask_epi8(hits);
    if (bits != 0) {
      // The lowest set bit is the earliest hit: bits 0x0024 at i = 16 give 18.
      return i + static_cast<std::size_t>(
                     __builtin_ctz(static_cast<unsigned>(bits)));
    }
  }
#endif
  for (; i < size; ++i) {
    if (IsLineEnd(data[i])) return i;
  }
  return size;
}

}  // namespace trwk
