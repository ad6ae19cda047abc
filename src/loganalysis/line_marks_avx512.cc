// The marker for AVX-512 (its byte instructions, BW). This file alone is
// compiled for AVX-512 (where the compiler can); the program runs it only on
// a processor that has it. Everything compiled here stays in this file, so
// no AVX-512 code can stand in for code the rest of the program shares.

#include "loganalysis/line_marks_blocks.h"

#if defined(__AVX512BW__)
#include <immintrin.h>

namespace trwk {

namespace {

// Compares give a bit per byte in a mask register: the pairs are put
// together on those 64 bits, without a vector step more.
struct Avx512 {
  using Vec = __m512i;
  using Mask = uint64_t;
  static constexpr std::size_t kWidth = 64;
  static Vec Load(const char* data) { return _mm512_loadu_si512(data); }
  static Mask Equal(Vec v, char ch) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(ch));
  }
  static Mask Or(Mask a, Mask b) { return a | b; }
  static Mask And(Mask a, Mask b) { return a & b; }
  static uint64_t Bits(Mask m) { return m; }
  // A table of 16 in every 128-bit lane (the look-up works lane by lane).
  static constexpr std::array<uint8_t, 64> InEveryLane(
      const std::array<uint8_t, 16>& table) {
    std::array<uint8_t, 64> lanes{};
    for (std::size_t i = 0; i < lanes.size(); ++i) lanes[i] = table[i % 16];
    return lanes;
  }
  // Each byte's class bits, looked up by its two halves.
  static Vec Classes(Vec v, const std::array<uint8_t, 64>& low,
                     const std::array<uint8_t, 64>& high) {
    const Vec nibble = _mm512_set1_epi8(0x0F);
    return _mm512_and_si512(
        _mm512_shuffle_epi8(_mm512_loadu_si512(low.data()),
                            _mm512_and_si512(v, nibble)),
        _mm512_shuffle_epi8(_mm512_loadu_si512(high.data()),
                            _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble)));
  }
  static uint64_t OpeningBits(Vec first, Vec second) {
    constexpr const line_marks::OpeningTables& t = line_marks::kOpeningTables;
    static constexpr std::array<uint8_t, 64> kFirstLow =
        InEveryLane(t.first_low);
    static constexpr std::array<uint8_t, 64> kFirstHigh =
        InEveryLane(t.first_high);
    static constexpr std::array<uint8_t, 64> kSecondLow =
        InEveryLane(t.second_low);
    static constexpr std::array<uint8_t, 64> kSecondHigh =
        InEveryLane(t.second_high);
    const Vec both = _mm512_and_si512(Classes(first, kFirstLow, kFirstHigh),
                                      Classes(second, kSecondLow, kSecondHigh));
    return _mm512_test_epi8_mask(both, both);
  }
};

void MarkWithAvx512(const char* data, std::size_t size, uint64_t* ends,
                    uint64_t* openings) {
  line_marks::MarkLines<Avx512>(data, size, ends, openings);
}

}  // namespace

LineMarker Avx512LineMarker() { return &MarkWithAvx512; }

}  // namespace trwk

#else

namespace trwk {
LineMarker Avx512LineMarker() { return nullptr; }
}  // namespace trwk

#endif
