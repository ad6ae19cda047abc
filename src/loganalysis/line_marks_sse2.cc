// The marker for SSE2, which every x86-64 processor has.

#include "loganalysis/line_marks_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace trwk {

namespace {

// Marks a 64-byte block in four steps of sixteen bytes. SSE2 has no byte table look-up, so there
// is no OpeningBits here and MarkBlock takes the compares of OpeningsAt.
struct Sse2 {
  using Vec = __m128i;
  using Mask = Vec;
  static constexpr std::size_t kWidth = 16;
  static Vec Load(const char* data) {
    // Unaligned, as MarkBlock also loads from one byte further on.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  }
  static Mask Equal(Vec v, char ch) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(ch));
  }
  static Mask Or(Mask a, Mask b) { return _mm_or_si128(a, b); }
  static Mask And(Mask a, Mask b) { return _mm_and_si128(a, b); }
  static uint64_t Bits(Mask v) {
    // Bits from 16 up stay zero, so parts shifted by 0, 16, 32 and 48 do not overlap.
    return static_cast<uint16_t>(_mm_movemask_epi8(v));
  }
};

void MarkWithSse2(const char* data, std::size_t size, uint64_t* ends,
                  uint64_t* openings) {
  line_marks::MarkLines<Sse2>(data, size, ends, openings);
}

}  // namespace

LineMarker Sse2LineMarker() { return &MarkWithSse2; }

}  // namespace trwk

#else

namespace trwk {
// Keeps the declared function linkable in a 32-bit build without SSE2.
LineMarker Sse2LineMarker() { return nullptr; }
}  // namespace trwk

#endif
