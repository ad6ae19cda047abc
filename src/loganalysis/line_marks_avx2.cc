// The marker for AVX2. This file alone is compiled for AVX2 (where the
// compiler can); the program runs it only on a processor that has it.
// Everything compiled here stays in this file, so no AVX2 code can stand in
// for code the rest of the program shares.

#include "loganalysis/line_marks_blocks.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace trwk {

namespace {

struct Avx2 {
  using Vec = __m256i;
  using Mask = Vec;
  static constexpr std::size_t kWidth = 32;
  static Vec Load(const char* data) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
  }
  static Mask Equal(Vec v, char ch) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(ch));
  }
  static Mask Or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Mask And(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  static uint64_t Bits(Mask v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
  // Each byte's class bits, looked up by its two halves.
  static Vec Classes(Vec v, const std::array<uint8_t, 16>& low,
                     const std::array<uint8_t, 16>& high) {
    const auto table = [](const std::array<uint8_t, 16>& t) {
      return _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
    };
    const Vec nibble = _mm256_set1_epi8(0x0F);
    return _mm256_and_si256(
        _mm256_shuffle_epi8(table(low), _mm256_and_si256(v, nibble)),
        _mm256_shuffle_epi8(table(high),
                            _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
  }
  static uint64_t OpeningBits(Vec first, Vec second) {
    const line_marks::OpeningTables& t = line_marks::kOpeningTables;
    const Vec both =
        _mm256_and_si256(Classes(first, t.first_low, t.first_high),
                         Classes(second, t.second_low, t.second_high));
    const auto none = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(both, _mm256_setzero_si256())));
    return static_cast<uint32_t>(~none);
  }
};

void MarkWithAvx2(const char* data, std::size_t size, uint64_t* ends,
                  uint64_t* openings) {
  line_marks::MarkLines<Avx2>(data, size, ends, openings);
}

}  // namespace

LineMarker Avx2LineMarker() { return &MarkWithAvx2; }

}  // namespace trwk

#else

namespace trwk {
LineMarker Avx2LineMarker() { return nullptr; }
}  // namespace trwk

#endif
