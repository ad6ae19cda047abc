#include "loganalysis/line_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace trwk {
namespace {

struct Marks {
  std::vector<std::size_t> ends;
  std::vector<std::size_t> openings;
  friend bool operator==(const Marks&, const Marks&) = default;
};

// The marks `mark` makes of `text`, as positions; fails when a bit past the
// text's end is set.
Marks MarksOf(LineMarker mark, const std::string& text) {
  const std::size_t words = MarkWords(text.size());
  // One word more than the marker may touch, to see that it does not.
  std::vector<uint64_t> ends(words + 1, 0x5A5A), openings(words + 1, 0x5A5A);
  mark(text.data(), text.size(), ends.data(), openings.data());
  EXPECT_EQ(ends[words], 0x5A5Au);
  EXPECT_EQ(openings[words], 0x5A5Au);
  Marks marks;
  for (std::size_t i = 0; i < words * 64; ++i) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (ends[i / 64] & bit) marks.ends.push_back(i);
    if (openings[i / 64] & bit) marks.openings.push_back(i);
  }
  return marks;
}

TEST(LineMarksTest, EveryMarkerMarksLineEndsAndTagOpenings) {
  const std::string wide(70, '.');
  const struct {
    std::string text;
    Marks marks;
  } cases[] = {
      {"", {}},
      {"abc", {}},
      {"abc\r\n", {{3, 4}, {}}},
      {"ab\x1A\r", {{2, 3}, {}}},
      {std::string(16, 'a') + "\n", {{16}, {}}},  // just after a block
      {std::string(63, 'a') + "\r\n", {{63, 64}, {}}},
      {std::string("\x0B\x0C\x0E\x19\x1B\xFF\x8D\x8A") + "\n", {{8}, {}}},
      // Every opening, and near misses: the wrong case, a blank between,
      // the second character alone.
      {"In EM YO Fi Fr Bi D' CO", {{}, {0, 3, 6, 9, 12, 15, 18, 21}}},
      {"in Em yO F i b D ' n M Co cO", {}},
      {"InInEMSI", {{}, {0, 2, 4}}},
      // Openings across the 16-, 32- and 64-byte block edges, and at the
      // last byte, whose second character would come after the text.
      {std::string(15, '.') + "YOOHOO", {{}, {15}}},
      {std::string(31, '.') + "D'Bridge", {{}, {31}}},
      {std::string(63, '.') + "File(s)", {{}, {63}}},
      {std::string(127, '.') + "Bi\r", {{129}, {127}}},
      {std::string(64, '.') + "F", {}},
      {std::string(10, '.') + "E", {}},
      {wide + "Inbound\r\n" + wide + "EMSI\r\n",
       {{77, 78, 153, 154}, {70, 149}}},
  };
  for (const NamedLineMarker& marker : LineMarkers()) {
    for (const auto& c : cases) {
      EXPECT_EQ(MarksOf(marker.mark, c.text), c.marks)
          << marker.name << " on \"" << c.text << '"';
    }
  }
}

TEST(LineMarksTest, EveryMarkerAgreesWithTheBytewiseOne) {
  // The characters of the openings and line ends, and others; every
  // length up to a few blocks, from every alignment.
  const std::string alphabet = "InEMYOFirBD'C .\r\n\x1A\x80\xFFx";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  const std::vector<NamedLineMarker> markers = LineMarkers();
  ASSERT_EQ(markers.front().name, "bytewise");
  for (int round = 0; round < 4000; ++round) {
    std::string buffer(static_cast<std::size_t>(round % 300) + 40, ' ');
    for (char& ch : buffer) ch = alphabet[pick(random)];
    const std::size_t skip = static_cast<std::size_t>(round % 37);
    const std::string text = buffer.substr(skip);
    const Marks want = MarksOf(markers.front().mark, text);
    for (const NamedLineMarker& marker : markers) {
      ASSERT_EQ(MarksOf(marker.mark, text), want)
          << marker.name << ": " << text;
    }
  }
}

TEST(LineMarksTest, TheFastestMarkerIsOneOfThem) {
  bool found = false;
  for (const NamedLineMarker& marker : LineMarkers()) {
    found = found || marker.mark == FastestLineMarker();
  }
  EXPECT_TRUE(found);
#if defined(__x86_64__) || defined(__aarch64__)
  EXPECT_NE(FastestLineMarker(), LineMarkers().front().mark);
#endif
#if defined(__aarch64__)
  EXPECT_EQ(LineMarkers().back().name, "NEON");  // every arm64 processor's
#endif
}

TEST(LineMarksTest, ALineTakesItsColumnsFromTheBlocksMarks) {
  // A block of lines, each line's marks read back as columns, against the
  // line's own openings: the same, but for the last kept column of a cut
  // line, whose pair goes on past it.
  std::string block;
  for (const char* line : {"07/01 00:00:02  EMSI: Harbour Lights BBS, Anytown",
                           "x", "", "CONNECT 2400 In", "Modem reports: CO"}) {
    block += std::string(line) + "\r\n";
  }
  block += std::string(79, '.') + "Bi" + "\r\n";
  block += std::string(61, '.') + "D'Bridge 1.53 at 64" + "\r\n";
  std::vector<uint64_t> ends(MarkWords(block.size()) + 2),
      openings(MarkWords(block.size()) + 2);
  FastestLineMarker()(block.data(), block.size(), ends.data(), openings.data());
  std::size_t start = 0;
  int lines = 0;
  while (start < block.size()) {
    const std::size_t stop = NextMark(ends.data(), start, block.size());
    const std::size_t kept = std::min<std::size_t>(stop - start, 80);
    const std::string_view line(block.data() + start, kept);
    ColumnMask want = OpeningColumns(line);
    if (stop - start > 80 && block.compare(start + 79, 2, "Bi") == 0) {
      want.high |= 1 << 15;  // the cut pair
    }
    EXPECT_EQ(MarksAt(openings.data(), start, kept), want) << line;
    start = stop + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(OpeningColumns(std::string(79, '.') + "Bi"), ColumnMask{});
  EXPECT_EQ(OpeningColumns(std::string(64, '.') + "CO"), (ColumnMask{0, 1}));
}

TEST(NextMarkTest, FirstMarkAtOrAfter) {
  const uint64_t marks[3] = {uint64_t{1} << 5 | uint64_t{1} << 63, 0,
                             uint64_t{1} << 2};
  const struct {
    std::size_t from, size, want;
  } cases[] = {
      {0, 192, 5},     {5, 192, 5},     {6, 192, 63},
      {64, 192, 130},  {131, 192, 192},  // none after: the size
      {64, 100, 100},                    // the size ends the search
      {200, 192, 192},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextMark(marks, c.from, c.size), c.want) << c.from;
  }
}

}  // namespace
}  // namespace trwk
