#include "loganalysis/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trwk {
namespace {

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
  const ColumnMask expected{0, uint64_t{1} << 15};
  EXPECT_EQ(ColumnsHolding<'E'>(line), expected);
  EXPECT_EQ(ColumnsHoldingSlowly(line, "E"), expected);
}

TEST(ColumnsStartingPairTest, AgreesWithOneColumnAtATime) {
  // Pairs glued on pairs, halves of them and bytes above 127, at every
  // column across the 16-byte blocks; every length from empty to beyond 80.
  constexpr std::array<CharPair, 4> kPairs = {
      {{'I', 'n'}, {'F', 'i'}, {'F', 'r'}, {'D', '\''}}};
  const std::string alphabet = "InFirD'nI.\x80\xC9\xFF";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string line(static_cast<std::size_t>(round % 91), ' ');
    for (char& ch : line) ch = alphabet[pick(random)];
    const ColumnMask fast = ColumnsStartingPair(line, kPairs);
    const ColumnMask slow = ColumnsStartingPairSlowly(line, kPairs);
    ASSERT_EQ(fast.low, slow.low) << line;
    ASSERT_EQ(fast.high, slow.high) << line;
  }
}

TEST(ColumnsStartingPairTest, BlockEdgesAndTheEightiethColumn) {
  constexpr std::array<CharPair, 1> kPairs = {{{'E', 'M'}}};
  const struct {
    std::string line;
    ColumnMask expected;
  } cases[] = {
      {std::string(15, '.') + "EM", {uint64_t{1} << 15, 0}},  // over 16
      {std::string(31, '.') + "EM", {uint64_t{1} << 31, 0}},  // over 32
      {std::string(63, '.') + "EM", {uint64_t{1} << 63, 0}},
      {std::string(78, '.') + "EM", {0, uint64_t{1} << 14}},
      {std::string(79, '.') + "EM", {0, 0}},  // its second half is cut
      {std::string(79, '.') + "E", {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnsStartingPair(c.line, kPairs), c.expected) << c.line;
    EXPECT_EQ(ColumnsStartingPairSlowly(c.line, kPairs), c.expected) << c.line;
  }
}

}  // namespace
}  // namespace trwk
