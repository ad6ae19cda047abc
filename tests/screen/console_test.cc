/*
 * Checks the console layer that turns writes and key presses into cells, cursor moves and terminal
 * calls. Most tests share a fixture whose rig joins a screen, a recording terminal and a break
 * flag to one console; they act through the console and then inspect the other three. Output tests
 * cover colours, padding, control bytes, wrapping and scrolling, while input tests queue keys
 * first and then read a line. The last tests show that a break surfaces as a RunEnded exception
 * from the next write or read.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/run_end.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::RowText;
using testing::ScriptedTerminal;

class ConsoleTest : public ::testing::Test {
 protected:
  // Leaves attribute 0x1F in force, white on blue, but clears nothing. Tests that compare whole
  // stretches of cells call ClearScreen themselves.
  ConsoleTest() {
    console_.SetTextBackground(1);
    console_.SetTextColour(15);
  }

  // Must stay ahead of the references below, which are bound to its members in order of
  // declaration.
  testing::ScreenRig rig_;
  TextScreen& screen_ = rig_.screen;
  testing::RecordingTerminal& terminal_ = rig_.terminal;
  BreakFlag& break_flag_ = rig_.break_flag;
  Console& console_ = rig_.console;
};

TEST(ConsoleStartTest, CurrentAttrIsTheCellUnderTheCursorWithoutBlink) {
  TextScreen screen;
  // Set before the console is built, because its constructor takes the starting colour from the
  // cell under the cursor. The top bit is blink, so 0x9E becomes 0x1E.
  screen.At(3, 2).attr = 0x9E;  // blinking yellow on blue
  screen.set_cursor(3, 2);
  ScriptedTerminal terminal;
  BreakFlag flag;
  Console console(screen, terminal, flag);
  EXPECT_EQ(console.current_attr(), 0x1E);
}

// The attribute byte holds blink in bit 7, background in bits 4 to 6 and foreground in bits 0 to
// 3. Colour 20 is 16 + 4, so it gives red with blink, turning 0x1F into 0x94. Background 15 loses
// its fourth bit and becomes 7.
TEST_F(ConsoleTest, ColoursKeepTheirOwnBitsOnly) {
  struct Case {
    int colour;
    bool background;
    uint8_t before, after;
  } cases[] = {
      {4, false, 0x1F, 0x14},   // foreground only
      {20, false, 0x1F, 0x94},  // 16 and above set blink
      {4, false, 0x9F, 0x14},   // and below 16 clears it
      {15, true, 0x04, 0x74},   // background keeps the low three bits
      {9, true, 0x8E, 0x9E},    // 9 is blue; blink stays
  };
  for (const Case& c : cases) {
    console_.set_current_attr(c.before);
    if (c.background) {
      console_.SetTextBackground(c.colour);
    } else {
      console_.SetTextColour(c.colour);
    }
    EXPECT_EQ(console_.current_attr(), c.after) << c.colour;
  }
}

TEST_F(ConsoleTest, ClearScreenFillsWithCurrentAttrAndHomesTheCursor) {
  console_.MoveCursor(40, 12);
  console_.ClearScreen();
  for (const ScreenCell& cell : screen_.cells()) {
    // Asserts instead of expecting, so one wrong fill gives one message and not one for each cell.
    ASSERT_EQ(cell, (ScreenCell{' ', 0x1F}));
  }
  EXPECT_EQ(console_.cursor_column(), 1);
  EXPECT_EQ(console_.cursor_row(), 1);
}

TEST_F(ConsoleTest, MoveCursorOutsideTheScreenStaysPut) {
  console_.MoveCursor(10, 10);
  // Each pair is one step outside one edge and valid in the other coordinate, so a cursor that
  // moved in just one direction would be noticed.
  for (auto [c, r] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    console_.MoveCursor(c, r);
    EXPECT_EQ(console_.cursor_column(), 10);
    EXPECT_EQ(console_.cursor_row(), 10);
  }
}

// A width is a minimum: it adds blanks on the left and never cuts. The smallest 64-bit number is
// included because its negation doesn't fit in 64 bits, which breaks a writer that simply flips
// the sign.
TEST_F(ConsoleTest, WidthsPadOnTheLeftAndLongerValuesAreWhole) {
  struct Case {
    void (*write)(Console&);
    std::string expected;
  } cases[] = {
      {[](Console& c) { c.ConsoleWrite("ab", 5); }, "   ab"},
      {[](Console& c) { c.ConsoleWrite("abcdef", 3); }, "abcdef"},
      {[](Console& c) { c.ConsoleWriteChar('%', 3); }, "  %"},
      {[](Console& c) { c.ConsoleWriteNumber(-42, 5); }, "  -42"},
      {[](Console& c) { c.ConsoleWriteNumber(100, 3); }, "100"},
      {[](Console& c) { c.ConsoleWriteNumber(2147483648LL); }, "2147483648"},
      {[](Console& c) { c.ConsoleWriteNumber(0); }, "0"},
      {[](Console& c) { c.ConsoleWriteNumber(9); }, "9"},
      {[](Console& c) { c.ConsoleWriteNumber(10); }, "10"},
      {[](Console& c) { c.ConsoleWriteNumber(-1000005); }, "-1000005"},
      {[](Console& c) { c.ConsoleWriteNumber(INT64_MIN); },
       "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    console_.ClearScreen();
    c.write(console_);
    // Reads one cell more than expected, so a stray character after the value fails too.
    EXPECT_EQ(CellText(screen_, 1, 1, static_cast<int>(c.expected.size()) + 1),
              c.expected + " ");
    EXPECT_EQ(console_.cursor_column(),
              static_cast<int>(c.expected.size()) + 1);
  }
}

TEST_F(ConsoleTest, ControlBytesMoveTheCursorAndAreNotStored) {
  console_.ClearScreen();
  console_.MoveCursor(5, 3);
  // From column 5, "ab" is written, Backspace steps onto the b and X replaces it. The return goes
  // to column 1 for Y, the line feed drops a row but keeps column 2 for Z, and the last byte only
  // beeps.
  console_.ConsoleWrite("ab\bX\rY\nZ\a");
  EXPECT_EQ(CellText(screen_, 1, 3, 7), "Y   aX ");
  EXPECT_EQ(CellText(screen_, 1, 4, 3), " Z ");
  EXPECT_EQ(console_.cursor_column(), 3);
  EXPECT_EQ(console_.cursor_row(), 4);
  EXPECT_EQ(terminal_.beeps(), 1);
  // Backspace never passes column 1.
  console_.ConsoleWrite("\r\b\b");
  EXPECT_EQ(console_.cursor_column(), 1);
}

// The wrap happens with the 80th character itself, not with the one after it. A line end after a
// full row therefore leaves an empty row between.
TEST_F(ConsoleTest, TheEightiethCharacterWrapsAndALineEndThenSkipsARow) {
  console_.ClearScreen();
  console_.MoveCursor(1, 3);
  for (int i = 0; i < 80; ++i) console_.ConsoleWriteChar(205);
  EXPECT_EQ(console_.cursor_column(), 1);
  EXPECT_EQ(console_.cursor_row(), 4);
  console_.ConsoleLineEnd();
  EXPECT_EQ(console_.cursor_row(), 5);
  EXPECT_EQ(screen_.At(80, 3).ch, 205);
  EXPECT_EQ(screen_.At(1, 4).ch, ' ');
}

TEST_F(ConsoleTest, WritingBelowTheLastRowScrollsInCurrentAttr) {
  console_.ClearScreen();
  console_.ConsoleWrite("top");
  console_.MoveCursor(1, 2);
  console_.ConsoleWrite("second");
  console_.MoveCursor(78, 25);
  // Changed before the write that scrolls, so the new row shows which colour fills it: 0x4F, not
  // the 0x1F of the rows above.
  console_.SetTextBackground(4);
  console_.ConsoleWrite("xyz!");
  // Row 1 is gone, row 2 moved up; the new row 25 is blank in CurrentAttr
  // but for the character that wrapped onto it.
  EXPECT_EQ(CellText(screen_, 1, 1, 6), "second");
  EXPECT_EQ(CellText(screen_, 78, 24, 3), "xyz");
  EXPECT_EQ(screen_.At(1, 25), (ScreenCell{'!', 0x4F}));
  EXPECT_EQ(screen_.At(2, 25), (ScreenCell{' ', 0x4F}));
  EXPECT_EQ(console_.cursor_row(), 25);
  EXPECT_EQ(console_.cursor_column(), 2);
  console_.ConsoleLineEnd();
  EXPECT_EQ(RowText(screen_, 24).substr(0, 1), "!");
  EXPECT_EQ(console_.cursor_row(), 25);
}

// The line editor: what the line holds and what its echo leaves.
TEST_F(ConsoleTest, LineEditorKeys) {
  struct Case {
    std::string first_line;  // typed before, to fill the previous line
    // Some literals are split after a hex escape, because a following c, d or e would be read as
    // another hex digit.
    std::string keys;
    uint8_t answer;
    std::string echo;  // row 2's first characters after the answer
  } cases[] = {
      {"", "yes\r", 'y', "yes  "},
      {"", "\r", 13, "     "},
      {"", " y\r", ' ', " y   "},
      {"", "ab\bc\r", 'a', "ac   "},
      {"",
       "ab\x13"
       "c\r",
       'a', "ac   "},  // Ctrl-S is Backspace too
      {"", "\b\bq\r", 'q', "q    "},
      {"",
       "abc\x1b"
       "d\r",
       'd', "d    "},  // Esc removes all
      {"",
       "abc\x01"
       "e\r",
       'e', "e    "},  // so does Ctrl-A
      {"",
       "\t\x1a"
       "z\r",
       'z', "z    "},                         // Tab and Ctrl-Z are ignored
      {"hello", "\x04\x04\r", 'h', "he   "},  // Ctrl-D: one from before
      {"hello", "J\x06\r", 'J', "Jello"},     // Ctrl-F: all the rest
  };
  for (const Case& c : cases) {
    console_.ClearScreen();
    if (!c.first_line.empty()) {
      terminal_.Type(c.first_line + "\r");
      // Reads the first line on row 1 and leaves it behind as the previous line for the copying
      // keys.
      console_.WaitForEnter();
    }
    console_.MoveCursor(1, 2);
    terminal_.Type(c.keys);
    EXPECT_EQ(console_.ReadAnswerChar(), c.answer) << c.keys;
    EXPECT_EQ(CellText(screen_, 1, 2, 5), c.echo) << c.keys;
    EXPECT_EQ(console_.cursor_row(), 3) << "Enter echoes a line end";
    EXPECT_EQ(console_.cursor_column(), 1);
  }
}

// Characters past the limit are dropped without an echo, yet Enter still ends the line.
TEST_F(ConsoleTest, ALineHoldsAtMost126Characters) {
  console_.ClearScreen();
  terminal_.Type(std::string(130, 'x') + "\r");
  console_.WaitForEnter();
  // 126 characters echoed: 80 on row 1, 46 on row 2, then the line end.
  EXPECT_EQ(screen_.At(46, 2).ch, 'x');
  EXPECT_EQ(screen_.At(47, 2).ch, ' ');
  EXPECT_EQ(console_.cursor_row(), 3);
}

TEST_F(ConsoleTest, ExtendedKeysAndTheMouseAreIgnoredByLineInput) {
  terminal_.PressScan(scan::kLeft);
  terminal_.Press(KeyEvent::Mouse(mouse::kLeftButton));
  terminal_.Type("n\r");
  EXPECT_EQ(console_.ReadAnswerChar(), 'n');
}

// A pause of 0 and a tone of 18 never reach the terminal, so only the second call of each pair is
// recorded.
TEST_F(ConsoleTest, PauseAndTones) {
  console_.Pause(0);
  console_.Pause(3000);
  EXPECT_EQ(terminal_.pauses(), std::vector<int>{3000});
  console_.StartTone(18);
  console_.StartTone(500);
  console_.StopTone();
  EXPECT_EQ(terminal_.tones(), std::vector<int>{500});
  EXPECT_EQ(terminal_.tone_stops(), 1);
}

// Ctrl-Break only sets a flag; the next console write or read ends the run.
TEST_F(ConsoleTest, BreakEndsTheRunAtTheNextConsoleOperation) {
  struct Case {
    const char* what;
    void (*operation)(Console&);
  } cases[] = {
      {"write", [](Console& c) { c.ConsoleWrite("x"); }},
      {"line end", [](Console& c) { c.ConsoleLineEnd(); }},
      {"read", [](Console& c) { c.ReadAnswerChar(); }},
  };
  for (const Case& c : cases) {
    console_.ClearScreen();
    // Keys waiting before the break must be thrown away and not answer the read, which is why the
    // count of keys left is checked.
    terminal_.Type("typed ahead");
    break_flag_.Set();
    const RunEnded end = testing::RunEndOf([&] { c.operation(console_); });
    EXPECT_EQ(end.exit_code, 255) << c.what;
    EXPECT_EQ(end.trailer, "^C\r\n") << c.what;
    EXPECT_EQ(terminal_.keys_left(), 0u) << "the keyboard buffer is emptied";
    EXPECT_EQ(screen_.At(1, 1).ch, ' ') << "nothing more is written";
    // The cases share one fixture, so clearing the flag lets the next one start without a pending
    // break.
    break_flag_.Clear();
  }
}

// Here the break arrives through the key queue, after part of a line. The read must throw instead
// of returning the "a" already typed, and the end of input counts the same, or the read would wait
// for an Enter that can't come.
TEST_F(ConsoleTest, CtrlCTypedAtALineAndTheEndOfInputBreak) {
  for (KeyEvent key : {KeyEvent::Break(), KeyEvent::EndOfInput()}) {
    terminal_.Type("ab");
    terminal_.Press(key);
    EXPECT_THROW(console_.ReadAnswerChar(), RunEnded);
    break_flag_.Clear();
  }
}

}  // namespace
}  // namespace trwk
