#ifndef TARNOWICK_LOGANALYSIS_LINE_MARKS_BLOCKS_H_
#define TARNOWICK_LOGANALYSIS_LINE_MARKS_BLOCKS_H_

// The marking loop over a processor's vectors, for the files that build a
// marker for one instruction set. Each of them instantiates it with an
// operations type of its own in an unnamed namespace, so each copy of the
// loop, compiled for its instruction set, stays in its own file.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "loganalysis/line_marks.h"

namespace trwk {

// The markers built for one instruction set, or null where the build has
// none. Each processor's files are built only for that processor.
#if defined(__x86_64__) || defined(__i386__)
LineMarker Sse2LineMarker();
LineMarker Avx2LineMarker();
LineMarker Avx512LineMarker();
#endif
#if defined(__aarch64__)
LineMarker NeonLineMarker();
#endif

namespace line_marks {

// Ops: Vec, kWidth (bytes in a Vec, dividing 64), Load(const char*);
// Mask, Equal(Vec, char) (the bytes equal to the character), Or and And of
// two Masks, and Bits(Mask) (one bit per byte).
template <class Ops, std::size_t... k>
typename Ops::Mask OpeningsAt(typename Ops::Vec first, typename Ops::Vec second,
                              std::index_sequence<k...>) {
  typename Ops::Mask hits = Ops::And(Ops::Equal(first, kOpenings[0][0]),
                                     Ops::Equal(second, kOpenings[0][1]));
  ((hits = Ops::Or(hits, Ops::And(Ops::Equal(first, kOpenings[k + 1][0]),
                                  Ops::Equal(second, kOpenings[k + 1][1])))),
   ...);
  return hits;
}

// The marks of the 64 bytes at `data`; reads one byte more.
template <class Ops>
void MarkBlock(const char* data, uint64_t* ends, uint64_t* openings) {
  uint64_t end_bits = 0;
  uint64_t opening_bits = 0;
  for (std::size_t part = 0; part < 64; part += Ops::kWidth) {
    const typename Ops::Vec first = Ops::Load(data + part);
    const typename Ops::Vec second = Ops::Load(data + part + 1);
    const typename Ops::Mask line_ends =
        Ops::Or(Ops::Or(Ops::Equal(first, kCr), Ops::Equal(first, kLf)),
                Ops::Equal(first, kEndOfFile));
    end_bits |= Ops::Bits(line_ends) << part;
    opening_bits |=
        Ops::Bits(OpeningsAt<Ops>(
            first, second, std::make_index_sequence<kOpeningCount - 1>()))
        << part;
  }
  *ends = end_bits;
  *openings = opening_bits;
}

template <class Ops>
void MarkLines(const char* data, std::size_t size, uint64_t* ends,
               uint64_t* openings) {
  std::size_t at = 0;
  std::size_t word = 0;
  // Whole blocks while the byte after the block is there to be read.
  for (; at + 65 <= size; at += 64, ++word) {
    MarkBlock<Ops>(data + at, ends + word, openings + word);
  }
  if (at == size) return;
  // The last block, from a zeroed copy: nothing pairs with the last byte.
  const std::size_t left = size - at;
  char tail[64 + Ops::kWidth] = {};
  __builtin_memcpy(tail, data + at, left);
  MarkBlock<Ops>(tail, ends + word, openings + word);
  if (left < 64) {
    const uint64_t kept = (uint64_t{1} << left) - 1;
    ends[word] &= kept;
    openings[word] &= kept;
  }
}

}  // namespace line_marks
}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LINE_MARKS_BLOCKS_H_
