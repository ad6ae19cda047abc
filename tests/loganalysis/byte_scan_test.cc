/*
 * Checks the search for a line's end against a table of offsets, and the search for chosen
 * letters, which answers with one bit per column, against a plain version run on the same random
 * lines.
 */
#include "loganalysis/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trwk {
namespace {

// The answer is the offset of whichever end character comes first, or the text's size when there
// is none: "ab", 26, CR gives 2, and forty letters give 40.
TEST(FindLineEndTest, FirstOfTheThreeEndCharacters) {
  const struct {
    std::string text;
    std::size_t end;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\r", 0},
      {"abc\r\n", 3},
      {"abc\n\r", 3},
      {"ab\x1A\r", 2},
      {std::string(16, 'a') + "\n", 16},  // just after a whole block
      {std::string(15, 'a') + "\r", 15},  // last of a block
      {std::string(40, 'a'), 40},
      {std::string(47, 'a') + "\x1A", 47},
      {std::string("\x0B\x0C\x0E\x19\x1B\xFF") + "\n", 6},  // near misses
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindLineEnd(c.text.data(), c.text.size()), c.end) << c.text;
  }
}

TEST(ColumnsHoldingTest, AgreesWithOneCharacterAtATime) {
  // Letters of the set and around it, and bytes above 127; every length
  // from empty to beyond 80.
  const std::string alphabet = "IEYFBDCGHXZ iey.:\x80\xC9\xFF";
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // 20000 rounds over the lengths 0 to 90 meet each length at least 219 times.
  for (int round = 0; round < 20000; ++round) {
    std::string line(static_cast<std::size_t>(round % 91), ' ');
    for (char& ch : line) ch = alphabet[pick(random)];
    const ColumnMask fast = ColumnsHolding<'I', 'E', 'Y', 'F', 'B', 'D'>(line);
    const ColumnMask slow = ColumnsHoldingSlowly(line, "IEYFBD");
    ASSERT_EQ(fast.low, slow.low) << line;
    ASSERT_EQ(fast.high, slow.high) << line;
  }
}

TEST(ColumnsHoldingTest, OnlyTheFirstEightyColumnsCount) {
  const std::string line = std::string(79, '.') + "EE";
  // Column 80 is index 79, so it falls on bit 79 - 64 = 15 of the high word; the second E, in
  // column 81, must leave no bit.
  const ColumnMask expected{0, uint64_t{1} << 15};
  EXPECT_EQ(ColumnsHolding<'E'>(line), expected);
  EXPECT_EQ(ColumnsHoldingSlowly(line, "E"), expected);
}

}  // namespace
}  // namespace trwk
