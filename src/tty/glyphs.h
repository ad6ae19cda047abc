#ifndef TARNOWICK_TTY_GLYPHS_H_
#define TARNOWICK_TTY_GLYPHS_H_

#include <cstdint>

namespace trwk {

// For a terminal whose character set is not UTF-8: the plain ASCII
// character that stands in for a code page 437 glyph ('+' for a corner,
// '#' for a block, 'e' for an e with an accent). ASCII stays itself.
char AsciiStandIn(uint8_t cp437);

// The VT100 line-drawing character (the key of terminfo's acsc) that draws
// a code page 437 glyph, or 0 when there is none. Double lines are drawn
// single.
char LineDrawingKey(uint8_t cp437);

}  // namespace trwk

#endif  // TARNOWICK_TTY_GLYPHS_H_
