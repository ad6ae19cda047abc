#ifndef TARNOWICK_BASE_CP437_H_
#define TARNOWICK_BASE_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace trwk {

// The glyph that the PC display shows for each code page 437 byte, as a
// Unicode code point. Code 0 shows as a blank; codes 1 to 31 and 127 show
// their picture glyphs (smileys, arrows, the house), not control functions.
char32_t Cp437ToUnicode(uint8_t byte);

// The UTF-8 bytes of Cp437ToUnicode(byte), one to three of them.
std::string_view Cp437Utf8(uint8_t byte);

// A code page 437 text for a UTF-8 terminal or mail: bytes 128 to 255 as
// the UTF-8 of their glyphs («Mäil» for «M\x84il»), the bytes below 128 as
// they are (the controls among them stay controls, for the caller to deal
// with).
std::string Cp437HighToUtf8(std::string_view text);

// The code page 437 byte from 128 to 255 whose glyph is `code_point`, or -1
// when code page 437 has no such character above 127. Typed characters
// outside ASCII are mapped back to the PC character set with this.
int UnicodeToCp437High(char32_t code_point);

// Appends the UTF-8 encoding of a code point (U+0000 to U+10FFFF).
void AppendUtf8(char32_t code_point, std::string* out);

}  // namespace trwk

#endif  // TARNOWICK_BASE_CP437_H_
