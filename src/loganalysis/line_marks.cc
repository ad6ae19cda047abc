/*
 * Marks line ends and opening pairs in blocks of text, and chooses among the markers that can do
 * so. LineMarkers lists the bytewise one first and adds the vector ones after it;
 * FastestLineMarker takes the last. OpeningColumns applies the same pair test to a single line.
 */
#include "loganalysis/line_marks.h"

#include <algorithm>

#include "loganalysis/line_marks_blocks.h"

namespace trwk {

namespace {

bool IsLineEnd(char ch) { return ch == kCr || ch == kLf || ch == kEndOfFile; }

bool IsOpening(char first, char second) {
  return std::any_of(std::begin(kOpenings), std::end(kOpenings),
                     [&](const char* opening) {
                       return opening[0] == first && opening[1] == second;
                     });
}

void MarkBytewise(const char* data, std::size_t size, uint64_t* ends,
                  uint64_t* openings) {
  // Bits are only ever set below, so the words must start at zero; this also keeps those past
  // `size` clear.
  std::fill_n(ends, MarkWords(size), 0);
  std::fill_n(openings, MarkWords(size), 0);
  for (std::size_t i = 0; i < size; ++i) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (IsLineEnd(data[i])) ends[i / 64] |= bit;
    // The bound comes first, so data[i + 1] is never read past the block.
    if (i + 1 < size && IsOpening(data[i], data[i + 1])) {
      openings[i / 64] |= bit;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// What the processor has of the x86 instruction sets the markers are built
// for.
struct Features {
  bool avx2 = false;
  bool avx512bw = false;
};

Features ProcessorFeatures() {
  return {__builtin_cpu_supports("avx2") != 0,
          __builtin_cpu_supports("avx512bw") != 0};
}
#endif

}  // namespace

ColumnMask OpeningColumns(std::string_view line) {
  ColumnMask mask;
  const std::size_t size = std::min(line.size(), kMaskedColumns);
  // A pair needs both characters within the first 80, so one starting at index 79 is not marked
  // even in a longer line.
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (!IsOpening(line[i], line[i + 1])) continue;
    if (i < 64) {
      mask.low |= uint64_t{1} << i;
    } else {
      mask.high |= uint64_t{1} << (i - 64);
    }
  }
  return mask;
}

std::vector<NamedLineMarker> LineMarkers() {
  std::vector<NamedLineMarker> markers = {{"bytewise", &MarkBytewise}};
#if defined(__x86_64__) || defined(__i386__)
  if (LineMarker sse2 = Sse2LineMarker()) markers.push_back({"SSE2", sse2});
  const Features features = ProcessorFeatures();
  // Both tests are needed: a null marker cannot be called, and one the processor lacks
  // instructions for would fault.
  if (LineMarker avx2 = Avx2LineMarker(); avx2 && features.avx2) {
    markers.push_back({"AVX2", avx2});
  }
  if (LineMarker avx512 = Avx512LineMarker(); avx512 && features.avx512bw) {
    markers.push_back({"AVX-512", avx512});
  }
#elif defined(__aarch64__)
  // Every 64-bit ARM processor has NEON.
  if (LineMarker neon = NeonLineMarker()) markers.push_back({"NEON", neon});
#endif
  return markers;
}

LineMarker FastestLineMarker() {
  // The list is built once, on the first call; back() is valid because the bytewise marker is
  // always in it.
  static const LineMarker marker = LineMarkers().back().mark;
  return marker;
}

}  // namespace trwk
