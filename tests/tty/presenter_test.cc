#include "tty/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// The end place: the start of row 25 when it holds no character, else of
// the row below the screen, which a 25-row terminal makes by scrolling.
TEST(PresenterTest, RestoreLeavesTheCursorWhereNothingOfTheScreenIsCovered) {
  struct Case {
    int rows;
    bool row25_written;
    std::string_view end;  // the bytes between the colours and the cursor
  };
  for (const Case& c : {
           Case{.rows = 25, .row25_written = false, .end = "\x1b[25H"},
           Case{.rows = 25, .row25_written = true, .end = "\x1b[25H\r\n"},
           Case{.rows = 40, .row25_written = false, .end = "\x1b[25H"},
           Case{.rows = 40, .row25_written = true, .end = "\x1b[26H"},
       }) {
    SCOPED_TRACE(testing::Message()
                 << c.rows << " rows, row 25 written " << c.row25_written);
    Presenter presenter;
    presenter.SetTerminalSize(c.rows, 80);
    TextScreen screen = Filled(' ', 0x17);  // blanks on blue
    if (c.row25_written) screen.At(80, 25).ch = '.';
    screen.set_cursor_shape({4, 7});
    screen.set_cursor(54, 5);
    Render(presenter, screen);
    screen.set_cursor_shape({0, 0});
    screen.set_cursor(12, 9);
    std::string out;
    presenter.RenderRestore(screen, &out);
    EXPECT_EQ(out, "\x1b[0m" + std::string(c.end) + "\x1b[0 q\x1b[?25h");
  }
}

// A terminal too small for the screen gets it whole, row after row, so the
// rows that do not fit go into its scrollback; the note goes with the rest
// of the last frame.
TEST(PresenterTest, RestoreOnASmallTerminalWritesTheScreenRowAfterRow) {
  Presenter presenter;
  presenter.SetTerminalSize(24, 80);
  TextScreen screen = Filled(' ', 0x17);
  for (int row = 1; row <= 24; ++row)
    screen.At(1, row).ch = static_cast<uint8_t>('a' + row - 1);
  Render(presenter, screen);
  std::string out;
  presenter.RenderRestore(screen, &out);
  // Written over the last frame, not after a clear: a clear would put that
  // frame into the scrollback too.
  EXPECT_EQ(out.find("\x1b[0m\x1b[?25l\x1b[H"), 0u);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("needs"), std::string::npos);
  std::size_t line_ends = 0;
  for (std::size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos;
       ++at) {
    ++line_ends;
  }
  EXPECT_EQ(line_ends, 24u);  // row 25 is blank: the end place
  const std::size_t a = out.find("a ");
  const std::size_t x = out.find("x ");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(x, std::string::npos);
  EXPECT_LT(a, x);
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");
}

TEST(PresenterTest, TrailerGoesInTheTerminalsOwnColours) {
  Presenter presenter;
  TextScreen screen = Filled(' ', 0x17);
  Render(presenter, screen);
  std::string out;
  presenter.RenderTeletype("^C\r\n", &out);
  EXPECT_EQ(out, "\x1b[0m^C\r\n\x1b[0m");
}

// On a terminal of fewer rows or columns the view follows the cursor,
// staying as near the top left as it can, and the note never hides the
// cursor's row.
TEST(PresenterTest, SmallTerminalsViewFollowsTheCursor) {
  struct Case {
    int rows;
    int columns;
    int cursor_column;
    int cursor_row;
    std::string_view cursor_at;  // where the terminal's cursor goes
    char first_shown;            // the glyph of the view's top left cell
  };
  for (const Case& c : {
           Case{24, 80, 22, 24, "\x1b[23;22H", 'B'},  // row 24 of 25
           Case{24, 80, 69, 5, "\x1b[5;69H", 'A'},    // in view: no move
           Case{20, 60, 70, 5, "\x1b[5;60H", 'J'},    // right of the view
           Case{10, 40, 1, 25, "\x1b[9H", 'Q'},       // the last row
       }) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    Presenter presenter;
    presenter.SetTerminalSize(c.rows, c.columns);
    TextScreen screen = Filled(' ', 0x17);
    // Each row starts with a letter; row 1 also has one every ten columns.
    for (int row = 1; row <= 25; ++row)
      screen.At(1, row).ch = static_cast<uint8_t>('A' + row - 1);
    for (int column = 11; column <= 80; column += 10) {
      screen.At(column, 1).ch = static_cast<uint8_t>('A' + column / 10 + 8);
    }
    screen.set_cursor_shape({6, 7});
    screen.set_cursor(c.cursor_column, c.cursor_row);
    const std::string out = Render(presenter, screen);
    EXPECT_NE(out.find(std::string(c.cursor_at) + "\x1b[3 q"),
              std::string::npos);
    EXPECT_NE(out.find("Tarnowick needs 80x25"), std::string::npos);
    // The first cell drawn after the clear is the view's top left.
    const std::string clear = "\x1b[H\x1b[2J";
    const std::size_t drawn = out.find('m', out.find(clear) + clear.size());
    ASSERT_NE(drawn, std::string::npos);
    EXPECT_EQ(out[drawn + 1], c.first_shown);
  }
}

// Once the cursor is back where the top left part shows it, so is the view:
// the question asked below does not leave the screen shifted for the next.
TEST(PresenterTest, SmallTerminalsViewReturnsToTheTopLeft) {
  Presenter presenter;
  presenter.SetTerminalSize(24, 80);
  TextScreen screen = Filled(' ', 0x17);
  screen.At(1, 1).ch = 'A';
  screen.set_cursor_shape({6, 7});
  screen.set_cursor(22, 24);
  Render(presenter, screen);
  screen.set_cursor(69, 6);
  const std::string out = Render(presenter, screen);
  // The view's cells are written over where they stand, without a clear
  // that would push the last frame into the scrollback.
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[6;69H"), std::string::npos);
  EXPECT_NE(out.find('A'), std::string::npos);
}

// A terminal whose character set is not UTF-8 gets no byte above ASCII:
// lines through its line-drawing set, ASCII for the rest.
TEST(PresenterTest, NonUtf8TerminalGetsLineDrawingAndAscii) {
  PresenterOptions options;
  options.utf8 = false;
  options.line_drawing_on = "\x1b(0";
  options.line_drawing_off = "\x1b(B";
  for (char key : std::string_view("qxlkmj")) {
    options.line_drawing[static_cast<unsigned char>(key)] = key;
  }
  Presenter presenter(options);
  TextScreen screen = Filled(' ', 0x17);
  for (int b = 0; b < 256; ++b) {
    screen.At(1 + b % 80, 1 + b / 80) = {static_cast<uint8_t>(b), 0x17};
  }
  screen.At(1, 10) = {0xC9, 0x17};  // double top left corner
  screen.At(2, 10) = {0xCD, 0x17};  // double horizontal
  screen.At(3, 10) = {0x82, 0x17};  // e acute
  screen.At(4, 10) = {0xDB, 0x17};  // full block: no key for it here
  const std::string out = Render(presenter, screen);
  for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 128u);
  EXPECT_NE(out.find("\x1b(0lq\x1b(Be#"), std::string::npos);
  std::string end;
  presenter.RenderRestore(screen, &end);
  presenter.RenderTeletype("^C\r\n", &end);
  for (char c : end) EXPECT_LT(static_cast<unsigned char>(c), 128u);
}

}  // namespace
}  // namespace trwk
