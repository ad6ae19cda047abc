#include <gtest/gtest.h>

#include <string>

#include "config/config_record.h"

namespace trwk {
namespace {

struct ParseCase {
  std::string text;
  int16_t expected;
};

TEST(ParseGraphCharTest, WholeNumbersAndEverythingElse) {
  const ParseCase cases[] = {
      // decimal, with blanks and a sign in front
      {"178", 178},
      {" 65", 65},
      {"   7", 7},
      {"-5", -5},
      {"+7", 7},
      {" -99", -99},
      {"0", 0},
      {"999", 999},
      // "$" and hex digits of either case
      {"$B2", 178},
      {"$b2", 178},
      {"-$10", -16},
      {"+$ff", 255},
      // reduced to the low 16 bits, however long the digits run
      {"65535", -1},
      {"65536", 0},
      {"40000", -25536},
      {"1234567890123456789012", 14868},
      {"$123456789ABCDEF", -12817},
      {"-32768", -32768},
      // not a whole number
      {"", -1},
      {"   ", -1},
      {"-", -1},
      {"+", -1},
      {"$", -1},
      {"-$", -1},
      {"12 ", -1},
      {"1x", -1},
      {"1 2", -1},
      {"--5", -1},
      {"5-", -1},
      {"+-5", -1},
      {"$G", -1},
      {"$1G", -1},
      {"0x10", -1},
      {"AB", -1},
      {"$ 1", -1},
      {"\t5", -1},  // only the blank is skipped
      {"abc", -1},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseGraphChar(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace trwk
