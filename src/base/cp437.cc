/*
 * Converts between code page 437 bytes and Unicode, all from one table of 256 code points. The way
 * forward indexes that table, or a UTF-8 copy of it; the way back searches a sorted copy of its
 * upper half. Both copies are built from the table at their first use and not changed afterwards,
 * so a view into the UTF-8 copy stays valid until the program's statics are destroyed. AppendUtf8
 * fills that copy and needs no table itself.
 */
#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace trwk {

namespace {

// The index is the byte itself, so the order of the entries is the mapping. An entry left out
// still compiles: the later glyphs move down one code and the last becomes 0.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: code 0 is a blank; the rest are the display's picture glyphs.
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 0x20 to 0x7E: ASCII.
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 0x80: accented letters and currency.
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0: shades, then the single and double box lines.
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0: Greek letters and mathematics.
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// UTF-8 of every glyph, built once: the presenter looks one up per cell.
struct Utf8Table {
  // No closing zero is kept, so a row can only be read together with its length. The glyphs all
  // lie below 0x10000 and take three bytes at most, which fits the four here.
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};

  Utf8Table() {
    std::string text;
    for (int b = 0; b < 256; ++b) {
      // AppendUtf8 adds to what is already there; without this, each glyph would drag the earlier
      // ones along and run over its row.
      text.clear();
      AppendUtf8(kGlyphs[static_cast<std::size_t>(b)], &text);
      std::copy(text.begin(), text.end(),
                bytes[static_cast<std::size_t>(b)].begin());
      length[static_cast<std::size_t>(b)] = static_cast<uint8_t>(text.size());
    }
  }
};

const Utf8Table& Utf8Glyphs() {
  // Built inside the function, so it is ready even for a caller that runs during static
  // initialisation, and C++ builds it once even if threads meet here.
  static const Utf8Table table;
  return table;
}

// Code points of bytes 128 to 255, sorted, for the way back.
using ReverseEntry = std::pair<char32_t, uint8_t>;
const std::array<ReverseEntry, 128>& ReverseTable() {
  static const std::array<ReverseEntry, 128> table = [] {
    std::array<ReverseEntry, 128> t{};
    for (int b = 128; b < 256; ++b) {
      t[static_cast<std::size_t>(b - 128)] = {
          kGlyphs[static_cast<std::size_t>(b)], static_cast<uint8_t>(b)};
    }
    // Pairs compare by code point first, the order the binary search relies on. Byte 255 (U+00A0)
    // moves to the front this way, and byte 128 (U+00C7) leaves it.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

std::string_view Cp437Utf8(uint8_t byte) {
  const Utf8Table& table = Utf8Glyphs();
  return {table.bytes[byte].data(), table.length[byte]};
}

int UnicodeToCp437High(char32_t code_point) {
  const auto& table = ReverseTable();
  // Byte 0 is the lowest partner, so the search stops at the first pair with this code point, if
  // there is one. U+00E9 stops at its own pair and gives 130; U+20AC stops at the pair of U+2219,
  // which differs, and gives -1.
  auto it =
      std::lower_bound(table.begin(), table.end(), ReverseEntry{code_point, 0});
  if (it == table.end() || it->first != code_point) return -1;
  return it->second;
}

std::string Cp437HighToUtf8(std::string_view text) {
  constexpr uint8_t kFirstHigh = 0x80;
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, 0x84 would be negative and pass for a byte below 0x80, so the test
    // needs the unsigned value.
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < kFirstHigh) {
      out.push_back(ch);
    } else {
      out.append(Cp437Utf8(byte));
    }
  }
  return out;
}

// The lead byte tells the length and holds the top bits; each byte after it holds six more under
// 0x80. U+2592 takes the three-byte branch and gives E2 96 92.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace trwk
