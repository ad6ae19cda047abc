#include "tty/presenter.h"

#include <gtest/gtest.h>

#include <string>

namespace trwk {
namespace {

TextScreen Filled(uint8_t ch, uint8_t attr) {
  TextScreen screen;
  for (ScreenCell& cell : screen.cells()) cell = {ch, attr};
  screen.set_cursor_shape({0, 0});  // hidden: no cursor bytes in the way
  return screen;
}

std::string Render(Presenter& presenter, const TextScreen& screen) {
  std::string out;
  presenter.Render(screen, &out);
  return out;
}

TEST(PresenterTest, FirstFrameClearsAndDrawsEveryCell) {
  Presenter presenter;
  TextScreen screen = Filled('.', 0x1F);
  screen.At(1, 1) = {205, 0x1F};
  const std::string out = Render(presenter, screen);
  // Colours reset before the clear, so the terminal outside the picture
  // keeps its own; then a full pen for the first cell.
  EXPECT_EQ(out.find("\x1b[0m"), 0u);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;97;44m\xe2\x95\x90"), std::string::npos);
  std::size_t dots = 0;
  for (char c : out) dots += c == '.';
  EXPECT_EQ(dots, 1999u);
}

TEST(PresenterTest, UnchangedScreenSendsNothing) {
  Presenter presenter;
  const TextScreen screen = Filled(' ', 0x17);
  Render(presenter, screen);
  EXPECT_EQ(Render(presenter, screen), "");
}

TEST(PresenterTest, OneChangedCellSendsOnlyAMoveAndTheCell) {
  Presenter presenter;
  TextScreen screen = Filled(' ', 0x17);
  Render(presenter, screen);
  screen.At(5, 3).ch = 'X';
  EXPECT_EQ(Render(presenter, screen), "\x1b[3;5HX");
}

TEST(PresenterTest, ShortGapInTheSameColoursIsWrittenOver) {
  Presenter presenter;
  TextScreen screen = Filled('-', 0x17);
  Render(presenter, screen);
  screen.At(5, 3).ch = 'A';
  screen.At(8, 3).ch = 'B';
  // Rewriting "--" is shorter than moving the cursor.
  EXPECT_EQ(Render(presenter, screen), "\x1b[3;5HA--B");
}

// Only what changes between neighbouring cells is sent.
TEST(PresenterTest, ColourChangesSendOnlyTheDifference) {
  struct Case {
    bool bright_colours;
    uint8_t from;
    uint8_t to;
    const char* sgr;
  };
  const Case cases[] = {
      {true, 0x17, 0x1F, "\x1b[97m"},  // white: a bright colour
      {true, 0x17, 0x16, "\x1b[33m"},  // brown is ANSI yellow
      {true, 0x17, 0x14, "\x1b[31m"},  // PC red is ANSI 1, not 4
      {true, 0x17, 0x11, "\x1b[34m"},  // PC blue is ANSI 4
      {true, 0x17, 0x47, "\x1b[41m"},
      {true, 0x17, 0x97, "\x1b[5m"},  // bit 7 blinks
      {true, 0x97, 0x17, "\x1b[25m"},
      {true, 0x17, 0xCE, "\x1b[5;93;41m"},
      {false, 0x17, 0x1F, "\x1b[1m"},  // eight colours: bright is bold
      {false, 0x1F, 0x1E, "\x1b[33m"},
      {false, 0x1E, 0x16, "\x1b[22m"},  // yellow to brown: bold off only
      {false, 0x16, 0x19, "\x1b[1;34m"},
  };
  for (const Case& c : cases) {
    PresenterOptions options;
    options.bright_colours = c.bright_colours;
    Presenter presenter(options);
    TextScreen screen = Filled('a', c.from);
    Render(presenter, screen);
    screen.At(2, 1).attr = c.to;
    EXPECT_EQ(Render(presenter, screen), std::string("\x1b[1;2H") + c.sgr + "a")
        << std::hex << "from " << int{c.from} << " to " << int{c.to}
        << (c.bright_colours ? " (16 colours)" : " (8 colours)");
  }
}

TEST(PresenterTest, CursorShownInItsShapeOrHidden) {
  struct Case {
    bool shapes;
    CursorShape shape;
    const char* tail;
  };
  const Case cases[] = {
      {true, {6, 7}, "\x1b[4;10H\x1b[3 q\x1b[?25h"},  // underline
      {true, {4, 7}, "\x1b[4;10H\x1b[1 q\x1b[?25h"},  // block
      {false, {4, 7}, "\x1b[4;10H\x1b[?25h"},         // terminal can't shape
      {true, {0, 0}, ""},                             // stays hidden
  };
  for (const Case& c : cases) {
    PresenterOptions options;
    options.cursor_shapes = c.shapes;
    Presenter presenter(options);
    TextScreen screen = Filled(' ', 0x17);
    Render(presenter, screen);
    screen.set_cursor(10, 4);
    screen.set_cursor_shape(c.shape);
    EXPECT_EQ(Render(presenter, screen), c.tail)
        << int{c.shape.top} << "," << int{c.shape.bottom};
  }
}

TEST(PresenterTest, SmallTerminalGetsWhatFitsAndANote) {
  Presenter presenter;
  presenter.SetTerminalSize(20, 60);
  TextScreen screen = Filled(' ', 0x17);
  screen.At(60, 19).ch = '#';  // the last cell that fits above the note
  screen.At(61, 1).ch = '@';
  screen.At(1, 20).ch = '&';  // under the note
  const std::string out = Render(presenter, screen);
  EXPECT_NE(out.find('#'), std::string::npos);
  EXPECT_EQ(out.find('@'), std::string::npos);
  EXPECT_EQ(out.find('&'), std::string::npos);
  EXPECT_NE(out.find("\x1b[20H"), std::string::npos);
  EXPECT_NE(out.find("needs 80x25; this terminal is 60x20"), std::string::npos);
}

TEST(PresenterTest, ResizeToLargeEnoughDrawsEverythingAgain) {
  Presenter presenter;
  TextScreen screen = Filled('z', 0x17);
  presenter.SetTerminalSize(10, 40);
  Render(presenter, screen);
  presenter.SetTerminalSize(30, 100);
  const std::string out = Render(presenter, screen);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  std::size_t zs = 0;
  for (char c : out) zs += c == 'z';
  EXPECT_EQ(zs, 2000u);
  EXPECT_EQ(out.find("needs"), std::string::npos);
}

TEST(PresenterTest, RestoreResetsColoursAndShowsCursorWhereTheModelHasIt) {
  Presenter presenter;
  TextScreen screen = Filled(' ', 0x17);
  screen.set_cursor_shape({4, 7});
  screen.set_cursor(54, 5);
  Render(presenter, screen);
  screen.set_cursor_shape({0, 0});
  screen.set_cursor(12, 9);
  std::string out;
  presenter.RenderRestore(screen, &out);
  EXPECT_EQ(out, "\x1b[0m\x1b[0 q\x1b[9;12H\x1b[?25h");
}

// What the PC writes to standard output keeps the colours of the cells it
// lands on.
TEST(PresenterTest, TeletypeTextTakesTheColoursOfItsCells) {
  Presenter presenter;
  TextScreen screen = Filled(' ', 0x17);
  screen.At(5, 3).attr = 0x1F;
  screen.At(6, 3).attr = 0x4E;
  screen.set_cursor(5, 3);
  std::string out;
  presenter.RenderTeletype(screen, "^C\r\n", &out);
  EXPECT_EQ(out, "\x1b[0;97;44m^\x1b[93;41mC\r\n\x1b[0m");
}

}  // namespace
}  // namespace trwk
