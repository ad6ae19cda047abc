#include <gtest/gtest.h>

#include <string>

#include "report/ansi_export.h"

namespace trwk {
namespace {

TEST(CellColoursTest, SplitsTheAttributeByte) {
  struct Case {
    uint8_t attr;
    CellColours colours;  // bright, blink, foreground, background
  };
  const Case cases[] = {
      {0x00, {0, 0, 0, 0}}, {0x07, {0, 0, 7, 0}}, {0x1F, {1, 0, 7, 1}},
      {0x9E, {1, 1, 6, 1}}, {0xF4, {0, 1, 4, 7}}, {0x78, {1, 0, 0, 7}},
      {0xFF, {1, 1, 7, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellColours::FromAttr(c.attr), c.colours) << int{c.attr};
  }
}

// From one attribute byte to another, and the sequence an ANSI display
// needs for it. Every row of the bright/blink table appears, and both
// exceptions for light grey and black after a reset.
TEST(AnsiColourChangeTest, SendsOnlyWhatChanges) {
  struct Case {
    uint8_t old_attr;
    uint8_t new_attr;
    const char* change;
  };
  const Case cases[] = {
      // Nothing changes.
      {0x1F, 0x1F, ""},
      {0x00, 0x00, ""},
      {0x9E, 0x9E, ""},
      // Colours only, bright and blink as they were.
      {0x17, 0x16, "\x1b[33m"},
      {0x17, 0x27, "\x1b[42m"},
      {0x17, 0x26, "\x1b[33;42m"},
      {0x1F, 0x1E, "\x1b[33m"},
      {0x97, 0x94, "\x1b[31m"},
      // Both off (old bright): reset; light grey and black come with it.
      {0x1F, 0x07, "\x1b[0m"},
      {0x1F, 0x17, "\x1b[0;44m"},
      {0x0F, 0x04, "\x1b[0;31m"},
      {0x9F, 0x07, "\x1b[0m"},
      {0x9E, 0x04, "\x1b[0;31m"},
      // Both off (old blink only): reset, and both colours sent again,
      // light grey and black included.
      {0x87, 0x07, "\x1b[0;37;40m"},
      {0x94, 0x14, "\x1b[0;31;44m"},
      // Bright on its own went off: the same colour is sent again.
      {0x1C, 0x14, "\x1b[0;31;44m"},
      // Blink on, old bright: "0;5;".
      {0x1F, 0x97, "\x1b[0;5;44m"},
      {0x0F, 0x94, "\x1b[0;5;31;44m"},
      {0x1F, 0x90, "\x1b[0;5;30;44m"},
      // Blink on, old not bright: "5;".
      {0x17, 0x97, "\x1b[5m"},
      {0x07, 0xF4, "\x1b[5;31;47m"},
      // Bright on, old blink: "0;1;" and both colours again.
      {0x97, 0x1F, "\x1b[0;1;37;44m"},
      {0x9F, 0x1F, "\x1b[0;1;37;44m"},
      {0x87, 0x08, "\x1b[0;1;30;40m"},
      // Bright on, old not blinking: "1;".
      {0x17, 0x1F, "\x1b[1m"},
      {0x07, 0x0E, "\x1b[1;33m"},
      // Both on: "1;" if bright was off, "5;" if blink was off.
      {0x17, 0x9F, "\x1b[1;5m"},
      {0x17, 0x9E, "\x1b[1;5;33m"},
      {0x1F, 0x9F, "\x1b[5m"},
      {0x97, 0x9F, "\x1b[1m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiColourChange(CellColours::FromAttr(c.old_attr),
                               CellColours::FromAttr(c.new_attr)),
              c.change)
        << "from " << int{c.old_attr} << " to " << int{c.new_attr};
  }
}

// Over all 65536 pairs: empty exactly when nothing changes, and never
// longer than 12 bytes.
TEST(AnsiColourChangeTest, EmptyOnlyForEqualColoursAndAtMostTwelveBytes) {
  std::size_t longest = 0;
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      const std::string change =
          AnsiColourChange(CellColours::FromAttr(static_cast<uint8_t>(from)),
                           CellColours::FromAttr(static_cast<uint8_t>(to)));
      ASSERT_EQ(change.empty(), from == to) << from << " to " << to;
      longest = std::max(longest, change.size());
    }
  }
  EXPECT_EQ(longest, 12u);
}

}  // namespace
}  // namespace trwk
