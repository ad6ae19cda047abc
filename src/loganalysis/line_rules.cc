#include "loganalysis/line_rules.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "base/val_text.h"
#include "loganalysis/line_marks.h"

namespace trwk {

namespace {

// The tags the rules look for; only a tag's first occurrence in the line
// counts, and only when it begins far enough to the right.
enum Tag : unsigned {
  kCallComplete,
  kEmsi,
  kYoohoo,
  kFileRequested,
  kBinkleyTerm,
  kDBridge,
  kFrontDoor,
  kInterMail,
  kTagCount,
};

constexpr std::array<std::string_view, kTagCount> kTagText = {
    "Inbound call complete", "EMSI",        "YOOHOO",       "File(s) requested",
    "BinkleyTerm",           "D'Bridge 1.", "FrontDoor 2.", "InterMail 2.",
};

// Every tag begins with one of the openings the marks find.
static_assert([] {
  for (std::string_view tag : kTagText) {
    bool opened = false;
    for (const char* opening : kOpenings) {
      opened = opened || tag.substr(0, 2) == opening;
    }
    if (!opened) return false;
  }
  return true;
}());

constexpr unsigned kAllTags = (1u << kTagCount) - 1;

// 1-based column of each tag's first occurrence, 0 where it does not occur.
using TagColumns = std::array<int, kTagCount>;

// The bytes at `p` as one unsigned word of their number.
template <class Word>
Word LoadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether the `n` bytes at `a` and `b` are the same (n at least 4, known
// here), compared a word at a time: the last word may overlap the one
// before it.
template <std::size_t n>
bool SameBytes(const char* a, const char* b) {
  static_assert(n >= 4);
  if constexpr (n < 8) {
    return ((LoadWord<uint32_t>(a) ^ LoadWord<uint32_t>(b)) |
            (LoadWord<uint32_t>(a + n - 4) ^ LoadWord<uint32_t>(b + n - 4))) ==
           0;
  } else {
    uint64_t diff = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      diff |= LoadWord<uint64_t>(a + i) ^ LoadWord<uint64_t>(b + i);
    }
    diff |= LoadWord<uint64_t>(a + n - 8) ^ LoadWord<uint64_t>(b + n - 8);
    return diff == 0;
  }
}

// Whether `tag` stands at index `at` of `line`. The tag's length is known
// here, so the compare is a few loads rather than a library call.
template <Tag tag>
bool TagAt(std::string_view line, std::size_t at) {
  constexpr std::string_view text = kTagText[tag];
  return line.size() - at >= text.size() &&
         SameBytes<text.size()>(line.data() + at, text.data());
}

// The tag that stands at index `at` of `line`, where one of kOpenings
// begins, or kTagCount. Tags share no first two characters but "In".
unsigned TagStartingAt(std::string_view line, std::size_t at) {
  switch (line[at]) {
    case 'I':
      if (TagAt<kCallComplete>(line, at)) return kCallComplete;
      if (TagAt<kInterMail>(line, at)) return kInterMail;
      return kTagCount;
    case 'E':
      return TagAt<kEmsi>(line, at) ? kEmsi : kTagCount;
    case 'Y':
      return TagAt<kYoohoo>(line, at) ? kYoohoo : kTagCount;
    case 'F':
      if (TagAt<kFileRequested>(line, at)) return kFileRequested;
      if (TagAt<kFrontDoor>(line, at)) return kFrontDoor;
      return kTagCount;
    case 'B':
      return TagAt<kBinkleyTerm>(line, at) ? kBinkleyTerm : kTagCount;
    case 'D':
      return TagAt<kDBridge>(line, at) ? kDBridge : kTagCount;
    default:  // "CO" of CONNECT
      return kTagCount;
  }
}

// Only where one of kOpenings stands (bit i of `openings` for index i) is
// a tag compared.
TagColumns FirstTagColumns(std::string_view line, ColumnMask openings) {
  TagColumns columns{};
  unsigned unseen = kAllTags;
  const std::pair<uint64_t, std::size_t> parts[] = {{openings.low, 0},
                                                    {openings.high, 64}};
  for (auto [bits, base] : parts) {
    for (; bits != 0 && unseen != 0; bits &= bits - 1) {
      const std::size_t i =
          base + static_cast<std::size_t>(std::countr_zero(bits));
      const unsigned tag = TagStartingAt(line, i);
      if (tag < kTagCount && (unseen >> tag & 1) != 0) {
        columns[tag] = static_cast<int>(i) + 1;
        unseen &= ~(1u << tag);
      }
    }
  }
  return columns;
}

// Eight bytes of a line searched at once: the high bit of each byte of
// the result is set where the byte of `word` is `ch`, and only there.
constexpr uint64_t kLowBits = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;
uint64_t BytesEqual(uint64_t word, char ch) {
  const uint64_t zero = word ^ (kLowBits * static_cast<uint8_t>(ch));
  // A byte's low seven bits plus 0x7F carry into its high bit unless they
  // are all clear; neither the sum nor the byte has its high bit only for a
  // zero byte. No carry crosses into the next byte.
  return ~(((zero & ~kHighBits) + ~kHighBits) | zero | ~kHighBits);
}

// The index, within its word, of the first byte whose high bit `hits` has.
std::size_t FirstHit(uint64_t hits) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(hits)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(hits)) / 8;
  }
}

// Where `first` followed by `second` first stands in `line`, or npos: eight
// places at a time while both bytes of each fit in the line.
std::size_t FindPair(std::string_view line, char first, char second) {
  const char* text = line.data();
  std::size_t i = 0;
  for (; i + 9 <= line.size(); i += 8) {
    const uint64_t hits = BytesEqual(LoadWord<uint64_t>(text + i), first) &
                          BytesEqual(LoadWord<uint64_t>(text + i + 1), second);
    if (hits != 0) return i + FirstHit(hits);
  }
  for (; i + 1 < line.size(); ++i) {
    if (text[i] == first && text[i + 1] == second) return i;
  }
  return std::string_view::npos;
}

// Where `ch` first stands in `line`, or npos, eight bytes at a time.
std::size_t FindByte(std::string_view line, char ch) {
  const char* text = line.data();
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    const uint64_t hits = BytesEqual(LoadWord<uint64_t>(text + i), ch);
    if (hits != 0) return i + FirstHit(hits);
  }
  for (; i < line.size(); ++i) {
    if (text[i] == ch) return i;
  }
  return std::string_view::npos;
}

// A 1-based column from an index found, 0 for none.
int ColumnOf(std::size_t at) {
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

constexpr std::string_view kRequested = "requested";

// 1-based column of the first "requested" in a line whose "File(s)
// requested" tag begins at index `tag`: that one, unless an "r" before it
// begins another.
int RequestedColumn(std::string_view line, std::size_t tag) {
  const std::size_t own = tag + 8;  // the tag's own "requested"
  std::size_t from = 0;
  for (;;) {
    const std::size_t r = FindByte(line.substr(from, own - from), 'r');
    if (r == std::string_view::npos) return ColumnOf(own);
    const std::size_t at = from + r;
    if (line.size() - at >= kRequested.size() &&
        SameBytes<kRequested.size()>(line.data() + at, kRequested.data())) {
      return ColumnOf(at);
    }
    from = at + 1;
  }
}

// `count` characters from 1-based column `from`, as far as the line reaches;
// nothing for a count below 1 or a column beyond the end.
std::string_view Copy(std::string_view line, int from, int count) {
  if (from < 1) from = 1;
  if (count <= 0 || static_cast<std::size_t>(from) > line.size()) return {};
  return line.substr(static_cast<std::size_t>(from - 1),
                     static_cast<std::size_t>(count));
}

// The line without its first `count` characters.
std::string_view Delete(std::string_view line, int count) {
  if (count <= 0) return line;
  const auto n = static_cast<std::size_t>(count);
  return n >= line.size() ? std::string_view() : line.substr(n);
}

// An EMSI or YOOHOO line: the stamp, and the name that starts `offset`
// columns after the tag and ends before the line's first comma.
void TakeCaller(std::string_view line, int tag_column, int offset,
                CurrentCall* call) {
  call->stamp.assign(Copy(line, 1, static_cast<int>(kCallStampSize)));
  const int comma = ColumnOf(FindByte(line, ','));
  const int from = tag_column + offset;
  call->name.assign(Copy(line, from, comma - from));
}

// A mailer's line: the address runs from after the first double blank to
// before the first `end_mark`.
void TakeAddress(std::string_view line, char end_mark, CurrentCall* call) {
  const int end = ColumnOf(FindByte(line, end_mark));
  const int blanks = ColumnOf(FindPair(line, ' ', ' '));
  call->address.assign(Copy(line, blanks + 2, end - 2 - blanks));
}

// Counter index per speed value, in the order of kSpeedBauds: a speed is
// known by its first three digits.
int SpeedIndex(int64_t value) {
  switch (value) {
    case 300:
      return 0;
    case 120:
      return 1;
    case 240:
      return 2;
    case 960:
      return 3;
    case 144:
      return 4;
    case 168:
      return 5;
    default:
      return -1;
  }
}

// SpeedTextValue, straight for the three digits after "CONNECT " that most
// connect lines have.
int64_t SpeedValue(std::string_view text) {
  const auto digit = [](char ch) { return static_cast<unsigned>(ch - '0'); };
  if (text.size() == 3 && digit(text[0]) < 10 && digit(text[1]) < 10 &&
      digit(text[2]) < 10) {
    return digit(text[0]) * 100 + digit(text[1]) * 10 + digit(text[2]);
  }
  return SpeedTextValue(text);
}

constexpr std::string_view kConnect = "CONNECT";

// Where "CONNECT" first begins in the few columns a speed is looked for
// in (1-based), 0 when it does not. Those columns are too few for a
// library search to pay.
int ConnectColumn(std::string_view text) {
  for (std::size_t i = 0; i + kConnect.size() <= text.size(); ++i) {
    if (text[i] == 'C' &&
        SameBytes<kConnect.size()>(text.data() + i, kConnect.data())) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// The same, where the columns at which one of kOpenings begins in the whole
// line are known: "CONNECT" can begin only at one of them.
int ConnectColumn(std::string_view text, ColumnMask openings) {
  if (text.size() < kConnect.size()) return 0;
  static_assert(kSpeedIndex + kSpeedColumns <= 64);
  const std::size_t last = text.size() - kConnect.size();  // text's index
  uint64_t bits = openings.low >> kSpeedIndex & ((uint64_t{2} << last) - 1);
  for (; bits != 0; bits &= bits - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(bits));
    if (SameBytes<kConnect.size()>(text.data() + i, kConnect.data())) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// Columns 32 to 48 are where a modem's connect message stands. The speed
// text is read as a number whether or not "CONNECT" was found there.
// `openings`, when given, are the line's own.
void CountConnect(std::string_view line, const ColumnMask* openings,
                  SpeedCounters* counters) {
  if (line.size() <= kSpeedIndex) return;  // nothing in those columns
  std::string_view speed_text =
      Delete(line, static_cast<int>(kSpeedIndex)).substr(0, kSpeedColumns);
  const int connect = openings != nullptr ? ConnectColumn(speed_text, *openings)
                                          : ConnectColumn(speed_text);
  if (connect > 0) {
    speed_text = Copy(speed_text, connect + 8, 3);
  } else if (!MayBeginValText(speed_text[0])) {
    return;  // no number, as on most lines
  }
  const int index = SpeedIndex(SpeedValue(speed_text));
  if (index >= 0) ++(*counters)[static_cast<std::size_t>(index)];
}

}  // namespace

int64_t SpeedTextValue(std::string_view text) {
  ValText val;
  if (!SplitValText(text, &val)) return 0;  // no digits
  // Far beyond every speed; held there so a long text cannot overflow.
  constexpr int64_t kLimit = int64_t{1} << 40;
  int64_t value = 0;
  for (const char ch : val.digits) {
    const int digit = ValDigit(ch, val.base);
    if (digit < 0) return 0;
    if (value < kLimit) value = value * val.base + digit;
  }
  return val.negative ? -value : value;
}

void ApplyLineRules(std::string_view line, CurrentCall* call,
                    SpeedCounters* counters, FileRequestSink& requests) {
  ApplyLineRulesFully(line, OpeningColumns(line), call, counters, requests);
}

void ApplyLineRulesFully(std::string_view line, ColumnMask openings,
                         CurrentCall* call, SpeedCounters* counters,
                         FileRequestSink& requests) {
  const TagColumns at = FirstTagColumns(line, openings);

  if (at[kCallComplete] > 16) ClearCurrentCall(call);
  if (at[kEmsi] > 16) TakeCaller(line, at[kEmsi], 6, call);
  if (at[kYoohoo] > 16) TakeCaller(line, at[kYoohoo], 8, call);

  if (at[kBinkleyTerm] > 17) {
    TakeAddress(line, '-', call);
  } else if (at[kDBridge] > 17 || at[kFrontDoor] > 17 || at[kInterMail] > 17) {
    TakeAddress(line, ',', call);
  }

  if (at[kFileRequested] > 16) {
    // The line loses everything up to "requested" and the two characters
    // after it; the connect rule below sees what is left.
    line = Delete(line, RequestedColumn(line, static_cast<std::size_t>(
                                                  at[kFileRequested] - 1)) +
                            10);
    requests.FileRequested(*call, line);
    CountConnect(line, nullptr, counters);
  } else {
    CountConnect(line, &openings, counters);
  }
}

}  // namespace trwk
