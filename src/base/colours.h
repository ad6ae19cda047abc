#ifndef TARNOWICK_BASE_COLOURS_H_
#define TARNOWICK_BASE_COLOURS_H_

#include <array>

namespace trwk {

// The 16 colours of the colour text display. Foregrounds take all 16;
// backgrounds take 0 to 7, and a background of 8 or more sets the blink bit.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// The ANSI colour number (0-7) of each screen colour 0-7. The orders
// differ: screen colour 1 is blue, ANSI colour 1 is red.
inline constexpr std::array<int, 8> kAnsiColourOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// The same as the digit that follows "3" or "4" in an ANSI colour change.
constexpr char AnsiColourDigit(int screen_colour) {
  return static_cast<char>('0' + kAnsiColourOrder[screen_colour & 7]);
}

}  // namespace trwk

#endif  // TARNOWICK_BASE_COLOURS_H_
