// The screen as console cells: glyphs, colours, the cursor's size.

#include "win/win_console_screen.h"

#include <gtest/gtest.h>

namespace trwk {
namespace {

TEST(ConsoleScreenTest, CellsCarryGlyphsAndColours) {
  TextScreen screen;
  screen.At(1, 1) = {0x01, 0x1F};   // smiley, bright white on blue
  screen.At(2, 1) = {0xB0, 0x4E};   // light shade, yellow on red
  screen.At(80, 25) = {'A', 0x8C};  // blinking bright red on black
  screen.At(3, 1) = {0x00, 0x07};
  ConsoleCells cells;
  ConsoleCellsFromScreen(screen, &cells);
  EXPECT_EQ(cells[0].Char.UnicodeChar, L'\u263A');
  EXPECT_EQ(cells[0].Attributes, FOREGROUND_BLUE | FOREGROUND_GREEN |
                                     FOREGROUND_RED | FOREGROUND_INTENSITY |
                                     BACKGROUND_BLUE);
  EXPECT_EQ(cells[1].Char.UnicodeChar, L'\u2591');
  EXPECT_EQ(cells[1].Attributes, FOREGROUND_RED | FOREGROUND_GREEN |
                                     FOREGROUND_INTENSITY | BACKGROUND_RED);
  EXPECT_EQ(cells[2].Char.UnicodeChar, L' ');
  // The console cannot blink: the cell keeps its dark background.
  EXPECT_EQ(cells[1999].Char.UnicodeChar, L'A');
  EXPECT_EQ(cells[1999].Attributes, FOREGROUND_RED | FOREGROUND_INTENSITY);
}

TEST(ConsoleScreenTest, CursorShapeAsConsoleCursorSize) {
  EXPECT_EQ(ConsoleCursorPercent({0, 0}), 0u);    // hidden
  EXPECT_EQ(ConsoleCursorPercent({6, 7}), 25u);   // underline
  EXPECT_EQ(ConsoleCursorPercent({0, 7}), 100u);  // block
  EXPECT_EQ(ConsoleCursorPercent({4, 7}), 50u);
  EXPECT_EQ(ConsoleCursorPercent({0, 15}), 100u);
}

}  // namespace
}  // namespace trwk
