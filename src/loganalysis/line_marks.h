#ifndef TARNOWICK_LOGANALYSIS_LINE_MARKS_H_
#define TARNOWICK_LOGANALYSIS_LINE_MARKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trwk {

// The bytes that end a line of a text file: a carriage return, a line feed,
// and the end-of-file mark, which ends the file as well.
inline constexpr char kCr = 13;
inline constexpr char kLf = 10;
inline constexpr char kEndOfFile = 26;

// The first two characters of every text the line rules look for: the
// tags, and "CONNECT". Where none of these pairs stands in a line, the
// rules can find nothing but a bare number in the speed columns.
inline constexpr char kOpenings[][3] = {"In", "EM", "YO", "Fi",
                                        "Fr", "Bi", "D'", "CO"};
inline constexpr std::size_t kOpeningCount =
    sizeof kOpenings / sizeof kOpenings[0];

// One bit per column of a line of at most 80 characters (bit i for the
// character at index i).
struct ColumnMask {
  uint64_t low = 0;   // indexes 0 to 63
  uint64_t high = 0;  // indexes 64 to 79
  bool empty() const { return (low | high) == 0; }
  friend bool operator==(const ColumnMask&, const ColumnMask&) = default;
};
inline constexpr std::size_t kMaskedColumns = 80;

// Where one of kOpenings begins in the first 80 characters of `line`, a
// byte at a time (for a line not read from marked blocks).
ColumnMask OpeningColumns(std::string_view line);

// The marks of a block of the log, one bit per byte (bit i % 64 of word
// i / 64): in `ends`, where a line ends (kCr, kLf or kEndOfFile); in
// `openings`, where one of kOpenings begins. A pair needs its second byte in
// the block, so none begins at the last byte. Both arrays hold MarkWords(size)
// words; the bits past `size` are clear.
using LineMarker = void (*)(const char* data, std::size_t size, uint64_t* ends,
                            uint64_t* openings);

constexpr std::size_t MarkWords(std::size_t size) { return (size + 63) / 64; }

// The quickest marker this processor runs, chosen the first time it is
// asked for.
LineMarker FastestLineMarker();

// Every marker this processor runs, slowest (a byte at a time) first, for
// holding them against each other.
struct NamedLineMarker {
  std::string_view name;
  LineMarker mark;
};
std::vector<NamedLineMarker> LineMarkers();

// The first mark at or after `from` among the first `size` bytes' marks,
// or `size` when there is none.
inline std::size_t NextMark(const uint64_t* marks, std::size_t from,
                            std::size_t size) {
  const std::size_t words = MarkWords(size);
  std::size_t word = from / 64;
  if (word >= words) return size;
  uint64_t bits = marks[word] & (~uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == words) return size;
    bits = marks[word];
  }
  return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// Where the first mark among the 64 bytes from `from` stands, counted
// from `from`, or 64 when there is none there. Reads the word of `from` and
// the one after it; no branch, for the many lines shorter than 64.
inline std::size_t NearMark(const uint64_t* marks, std::size_t from) {
  const uint64_t* words = marks + from / 64;
  const unsigned shift = from % 64;
  const uint64_t bits = words[0] >> shift | (words[1] << 1) << (63 - shift);
  return static_cast<std::size_t>(std::countr_zero(bits));
}

// The marks of the `count` bytes from `from` (count at most 80) as columns.
// Reads the word of `from` and the two after it; no branch, as it is done
// for every line.
inline ColumnMask MarksAt(const uint64_t* marks, std::size_t from,
                          std::size_t count) {
  const uint64_t* words = marks + from / 64;
  const unsigned shift = from % 64;
  // (w << 1) << (63 - shift) is w << (64 - shift), and 0 for a shift of 0.
  ColumnMask mask{words[0] >> shift | (words[1] << 1) << (63 - shift),
                  words[1] >> shift | (words[2] << 1) << (63 - shift)};
  mask.low &= count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  mask.high &= count > 64 ? (uint64_t{1} << (count - 64)) - 1 : 0;
  return mask;
}

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_LINE_MARKS_H_
