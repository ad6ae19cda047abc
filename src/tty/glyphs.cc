#include "tty/glyphs.h"

#include <string_view>

namespace trwk {

namespace {

// Stand-ins for the picture glyphs 0x00 to 0x1F and for 0x80 to 0xFF.
constexpr std::string_view kLowStandIns = " oo****oooooodd*><|!PS-|^v><L-^v";
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kLowStandIns.size() == 32 && kHighStandIns.size() == 128);

constexpr char kHouse = 0x7F;  // a picture glyph too

}  // namespace

char AsciiStandIn(uint8_t cp437) {
  if (cp437 < 0x20) return kLowStandIns[cp437];
  if (cp437 == kHouse) return '^';
  if (cp437 >= 0x80) return kHighStandIns[cp437 - 0x80];
  return static_cast<char>(cp437);
}

char LineDrawingKey(uint8_t cp437) {
  switch (cp437) {
    case 0xC4:  // single and double horizontal
    case 0xCD:
      return 'q';
    case 0xB3:  // vertical
    case 0xBA:
      return 'x';
    case 0xDA:  // top left
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return 'l';
    case 0xBF:  // top right
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return 'k';
    case 0xC0:  // bottom left
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return 'm';
    case 0xD9:  // bottom right
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return 'j';
    case 0xC3:  // tee pointing right
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return 't';
    case 0xB4:  // tee pointing left
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return 'u';
    case 0xC2:  // tee pointing down
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return 'w';
    case 0xC1:  // tee pointing up
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return 'v';
    case 0xC5:  // cross
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return 'n';
    case 0xB0:  // light shade
      return 'h';
    case 0xB1:  // medium and dark shade
    case 0xB2:
      return 'a';
    case 0xDB:  // full block
      return '0';
    case 0xF8:  // degree
      return 'f';
    case 0xF1:  // plus or minus
      return 'g';
    case 0xF9:  // bullets
    case 0xFA:
    case 0x07:
      return '~';
    case 0xF3:  // less or equal, greater or equal
      return 'y';
    case 0xF2:
      return 'z';
    case 0xE3:  // pi
      return '{';
    case 0x9C:  // pound
      return '}';
    case 0x04:  // diamond
      return '`';
    case 0x18:  // arrows: up, down, right, left
      return '-';
    case 0x19:
      return '.';
    case 0x1A:
      return '+';
    case 0x1B:
      return ',';
    default:
      return 0;
  }
}

}  // namespace trwk
