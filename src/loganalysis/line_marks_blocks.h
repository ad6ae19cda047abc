#ifndef TARNOWICK_LOGANALYSIS_LINE_MARKS_BLOCKS_H_
#define TARNOWICK_LOGANALYSIS_LINE_MARKS_BLOCKS_H_

// The marking loop over a processor's vectors, for the files that build a
// marker for one instruction set. Each of them instantiates it with an
// operations type of its own in an unnamed namespace, so each copy of the
// loop, compiled for its instruction set, stays in its own file.

#include <array>
#include <concepts>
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

// The openings as classes of bytes, for instruction sets that look each byte
// up in a table of 16: bit k of first_low[c % 16] & first_high[c / 16] is
// set just when c is the first character of kOpenings[k], and the same for
// the second character. Bytes from 128 up are in no class.
struct OpeningTables {
  std::array<uint8_t, 16> first_low{}, first_high{}, second_low{},
      second_high{};
};
static_assert(kOpeningCount <= 8, "a class bit per opening in a byte");
constexpr OpeningTables MakeOpeningTables() {
  OpeningTables tables;
  for (std::size_t k = 0; k < kOpeningCount; ++k) {
    const auto first = static_cast<uint8_t>(kOpenings[k][0]);
    const auto second = static_cast<uint8_t>(kOpenings[k][1]);
    const auto bit = static_cast<uint8_t>(1u << k);
    tables.first_low[first % 16] |= bit;
    tables.first_high[first / 16] |= bit;
    tables.second_low[second % 16] |= bit;
    tables.second_high[second / 16] |= bit;
  }
  return tables;
}
inline constexpr OpeningTables kOpeningTables = MakeOpeningTables();

// Ops: Vec, kWidth (bytes in a Vec, dividing 64), Load(const char*);
// Mask, Equal(Vec, char) (the bytes equal to the character), Or and And of
// two Masks, and Bits(Mask) (one bit per byte). Ops that can look bytes up
// in kOpeningTables also have OpeningBits(first, second): one bit per byte
// where an opening begins, in a few steps instead of a compare per
// character of every opening.
template <class Ops>
concept LooksUpOpenings = requires(typename Ops::Vec v) {
  { Ops::OpeningBits(v, v) } -> std::same_as<uint64_t>;
};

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
    if constexpr (LooksUpOpenings<Ops>) {
      opening_bits |= Ops::OpeningBits(first, second) << part;
    } else {
      opening_bits |=
          Ops::Bits(OpeningsAt<Ops>(
              first, second, std::make_index_sequence<kOpeningCount - 1>()))
          << part;
    }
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
