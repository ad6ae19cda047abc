#include "base/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace trwk {
namespace {

TEST(Cp437Test, GlyphsOfTheBytesTheProgramDrawsWith) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},         // nothing written there yet: a blank
      {1, U'\u263A'},    // the smiley, not a control code
      {13, U'\u266A'},   // CR is a note on the display
      {127, U'\u2302'},  // the house
      {'A', U'A'},
      {130, U'\u00E9'},
      {176, U'\u2591'},
      {177, U'\u2592'},
      {178, U'\u2593'},
      {219, U'\u2588'},
      // The two border styles of the boxes.
      {213, U'\u2552'},
      {205, U'\u2550'},
      {184, U'\u2555'},
      {179, U'\u2502'},
      {212, U'\u2558'},
      {190, U'\u255B'},
      {214, U'\u2553'},
      {196, U'\u2500'},
      {183, U'\u2556'},
      {186, U'\u2551'},
      {211, U'\u2559'},
      {189, U'\u255C'},
      {225, U'\u00DF'},
      {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

// A slip in the table (a glyph copied twice) shows as two bytes that look
// the same. Only code 0 and the blank share theirs.
TEST(Cp437Test, EveryByteButZeroHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(b))).second)
        << "byte " << b << " repeats a glyph";
  }
}

TEST(Cp437Test, Utf8OfEachGlyphMatchesItsCodePoint) {
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(b)), &expected);
    EXPECT_EQ(Cp437Utf8(static_cast<uint8_t>(b)), expected) << "byte " << b;
  }
}

TEST(Cp437Test, AppendUtf8AtEachLengthBoundary) {
  struct Case {
    char32_t code_point;
    const char* utf8;
  };
  const Case cases[] = {
      {U'\u007F', "\x7f"},         {U'\u0080', "\xc2\x80"},
      {U'\u07FF', "\xdf\xbf"},     {U'\u0800', "\xe0\xa0\x80"},
      {U'\uFFFF', "\xef\xbf\xbf"}, {U'\U00010000', "\xf0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(c.code_point, &out);
    EXPECT_EQ(out, c.utf8) << "U+" << std::hex << uint32_t{c.code_point};
  }
}

TEST(Cp437Test, TypedCharactersAbove127MapBackToTheirByte) {
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437High(Cp437ToUnicode(static_cast<uint8_t>(b))), b);
  }
  // ASCII is not this table's business, and some characters have no byte.
  for (char32_t none : {U'A', U'\u263A', U'\u20AC', U'\u00C0', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437High(none), -1)
        << "U+" << std::hex << uint32_t{none};
  }
}

}  // namespace
}  // namespace trwk
