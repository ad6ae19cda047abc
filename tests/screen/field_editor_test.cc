/*
 * Runs the one-line field editor and its framed, prompted form against a terminal held in memory.
 * A test queues key events, makes one call that reads them, then checks the string it leaves, the
 * screen cells and the recorded tones. The queue has to finish with a key that ends the field,
 * because the editor reads on until it gets one. The terminal also keeps a copy of the screen at
 * key reads; tests use it to see the state during editing, as the editor puts the cursor back
 * before it returns.
 */
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/screen_rig.h"
#include "support/screen_text.h"

namespace trwk::testing {
namespace {

// Columns and rows count from 1, so a field of length 8 here covers columns 10 to 17 of row 5.
constexpr int kFieldColumn = 10;
constexpr int kFieldRow = 5;
// EditField gets text colour 0 and background 7, and 7 * 16 + 0 gives this byte. ReadField is
// passed no colours, yet its field must have the same attribute.
constexpr uint8_t kFieldAttr = 0x70;  // black on light grey
constexpr uint8_t kFrameAttr = 0x0F;  // white on black
// The shape shows the mode: this one stands for overwrite, the block below for insert.
constexpr CursorShape kLineShape{6, 7};
constexpr CursorShape kBlockShape{4, 7};

// --- Editing keys -----------------------------------------------------------

struct EditCase {
  const char* what;
  int length;
  std::string value;
  std::vector<KeyEvent> keys;
  std::string text;  // the field's text after the keys
  // Counted from 1 inside the field. On entry it is the cell after the text, held to the last
  // cell: 3 for "ab" in 8 cells, but 8 and not 9 for "abcdefgh".
  int cursor;        // the cell the cursor stands on
  bool insert;
  // The number of error tones, not of keys without effect: control codes, mouse up and down and a
  // character refused in insert mode are silent.
  int tones;
};

// Each case is named by what it shows: "insert in the middle" prints as
// InsertInTheMiddle. The test discovery puts this in place of the case's
// index in the test's name, and a failure report shows it.
void PrintTo(const EditCase& c, std::ostream* os) {
  // Starts true so that the first letter is raised as well; a run of other characters sets it
  // again and prints nothing. "Alt+D empties the field" thus gives AltDEmptiesTheField.
  bool word_start = true;
  for (const char* p = c.what; *p != '\0'; ++p) {
    // The character functions need a value that fits unsigned char; a negative plain char would be
    // undefined behaviour there.
    const auto ch = static_cast<unsigned char>(*p);
    if (!std::isalnum(ch)) {
      word_start = true;
      continue;
    }
    *os << static_cast<char>(word_start ? std::toupper(ch) : ch);
    word_start = false;
  }
}

class EditKeysTest : public ::testing::TestWithParam<EditCase> {};

// The keys are followed by Enter; the screen at that last key read shows
// the field, the cursor cell and the cursor shape after the keys.
TEST_P(EditKeysTest, ChangesTextCursorAndMode) {
  const EditCase& c = GetParam();
  ScreenRig rig;
  rig.terminal.PressAll(c.keys);
  // Enter ends the field and accepts it, so the edited text reaches value. It sounds no tone, so
  // c.tones counts for c.keys alone.
  rig.terminal.Press(kEnterKey);
  std::string value = c.value;

  EditField(rig.kit, kFieldColumn, kFieldRow, c.length, 0, 7, &value);

  EXPECT_EQ(value, c.text);
  ASSERT_FALSE(rig.terminal.screens_at_keys().empty());
  // The copy from the last key read is used in place of rig.screen, which by now shows the field
  // redrawn and the cursor put back where it was before the call.
  const TextScreen& seen = rig.terminal.screens_at_keys().back();
  // The full length is compared, so a stale character behind a shortened text fails too: after
  // backspace on "abcd", cell 4 must be padding again.
  EXPECT_EQ(CellText(seen, kFieldColumn, kFieldRow, c.length),
            Padded(c.text, static_cast<std::size_t>(c.length)));
  EXPECT_TRUE(RowAttrIs(seen, kFieldRow, kFieldColumn,
                        kFieldColumn + c.length - 1, kFieldAttr));
  // Cell 1 is the field's own column, so cell 3 stands at 10 + 3 - 1 = 12.
  EXPECT_EQ(seen.cursor_column(), kFieldColumn + c.cursor - 1);
  EXPECT_EQ(seen.cursor_row(), kFieldRow);
  EXPECT_EQ(seen.cursor_shape(), c.insert ? kBlockShape : kLineShape);
  // Parentheses give a count and a value: five tones expect five entries of 500, and none expects
  // an empty list. Braces would make a list of the two numbers instead.
  EXPECT_EQ(rig.terminal.tones(), std::vector<int>(c.tones, 500));
  EXPECT_EQ(rig.terminal.pauses(), std::vector<int>(c.tones, 50));
  EXPECT_EQ(rig.terminal.tone_stops(), c.tones);
}

const KeyEvent kUpKey = KeyEvent::Scan(scan::kUp);
const KeyEvent kDownKey = KeyEvent::Scan(scan::kDown);
const KeyEvent kPgUpKey = KeyEvent::Scan(scan::kPgUp);
const KeyEvent kPgDnKey = KeyEvent::Scan(scan::kPgDn);
const KeyEvent kF1Key = KeyEvent::Scan(scan::kF1);
// Mouse movement takes the same steps as the arrows: with "abc" in 8 cells the cursor starts on
// cell 4, two moves left bring it to 2 and one right to 3.
const KeyEvent kMouseLeft = KeyEvent::Mouse(mouse::kLeft);
const KeyEvent kMouseRight = KeyEvent::Mouse(mouse::kRight);

// On a full field the cursor rests on the last character, so typing "xyz" in overwrite mode
// replaces cell 8 three times and leaves z. Backspace there removes the g before the cursor, not
// the h under it. In insert mode a full field takes no character and the cursor stays. Of the scan
// codes 3, 14, 141, 166 and 140, the first four are dropped before the editor sees them, and 140,
// the highest one kept, sounds the single tone.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeysTest,
    ::testing::Values(
        EditCase{.what = "starts after the text in overwrite mode",
                 .length = 8,
                 .value = "ab",
                 .keys = {},
                 .text = "ab",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "starts on the last cell of a full field",
                 .length = 8,
                 .value = "abcdefgh",
                 .keys = {},
                 .text = "abcdefgh",
                 .cursor = 8,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "a value longer than the field is cut for editing",
                 .length = 8,
                 .value = "abcdefghij",
                 .keys = {},
                 .text = "abcdefgh",
                 .cursor = 8,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "typing keeps case and every code from 32 up",
                 .length = 8,
                 .value = "",
                 .keys = Typed("d\x7f\x80\xff "),
                 .text = "d\x7f\x80\xff ",
                 .cursor = 6,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "overwrite replaces the last cell of a full field",
                 .length = 8,
                 .value = "abcdefgh",
                 .keys = Typed("xyz"),
                 .text = "abcdefgz",
                 .cursor = 8,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "overwrite in the middle",
                 .length = 8,
                 .value = "abcd",
                 .keys = Keys({{kHomeKey}, Typed("XY")}),
                 .text = "XYcd",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "insert in the middle",
                 .length = 8,
                 .value = "abcd",
                 .keys = Keys({{kHomeKey, kInsKey}, Typed("XY")}),
                 .text = "XYabcd",
                 .cursor = 3,
                 .insert = true,
                 .tones = 0},
        EditCase{.what = "insert refuses a character on a full field, silently",
                 .length = 8,
                 .value = "abcdefgh",
                 .keys = Keys({{kHomeKey, kInsKey}, Typed("x")}),
                 .text = "abcdefgh",
                 .cursor = 1,
                 .insert = true,
                 .tones = 0},
        EditCase{.what = "insert on the last cell stays there",
                 .length = 3,
                 .value = "ab",
                 .keys = Keys({{kInsKey}, Typed("c")}),
                 .text = "abc",
                 .cursor = 3,
                 .insert = true,
                 .tones = 0},
        EditCase{.what = "Ins twice gives overwrite back",
                 .length = 8,
                 .value = "ab",
                 .keys = {kInsKey, kInsKey},
                 .text = "ab",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "backspace removes the character before the cursor",
                 .length = 8,
                 .value = "abcd",
                 .keys = {kBackspaceKey},
                 .text = "abc",
                 .cursor = 4,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "backspace on cell 1 does nothing",
                 .length = 8,
                 .value = "abc",
                 .keys = {kHomeKey, kBackspaceKey},
                 .text = "abc",
                 .cursor = 1,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "backspace on the last cell of a full field",
                 .length = 8,
                 .value = "abcdefgh",
                 .keys = {kBackspaceKey},
                 .text = "abcdefh",
                 .cursor = 7,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "left stops on cell 1",
                 .length = 8,
                 .value = "ab",
                 .keys = {kLeftKey, kLeftKey, kLeftKey},
                 .text = "ab",
                 .cursor = 1,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "right stops on the cell after the text",
                 .length = 8,
                 .value = "abc",
                 .keys = {kHomeKey, kRightKey, kRightKey, kRightKey, kRightKey,
                          kRightKey},
                 .text = "abc",
                 .cursor = 4,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "right never passes the last cell",
                 .length = 3,
                 .value = "abc",
                 .keys = {kHomeKey, kRightKey, kRightKey, kRightKey, kRightKey},
                 .text = "abc",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "mouse left and right move like the arrow keys",
                 .length = 8,
                 .value = "abc",
                 .keys = {kMouseLeft, kMouseLeft, kMouseRight},
                 .text = "abc",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "home then end goes after the text",
                 .length = 8,
                 .value = "abc",
                 .keys = {kHomeKey, kEndKey},
                 .text = "abc",
                 .cursor = 4,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "end on a full field goes to the last cell",
                 .length = 8,
                 .value = "abcdefgh",
                 .keys = {kHomeKey, kEndKey},
                 .text = "abcdefgh",
                 .cursor = 8,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "del removes the character under the cursor",
                 .length = 8,
                 .value = "abcd",
                 .keys = {kHomeKey, kDelKey},
                 .text = "bcd",
                 .cursor = 1,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "del after the last character does nothing",
                 .length = 8,
                 .value = "abc",
                 .keys = {kDelKey},
                 .text = "abc",
                 .cursor = 4,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "Alt+D empties the field",
                 .length = 8,
                 .value = "abcd",
                 .keys = {kLeftKey, kAltDKey},
                 .text = "",
                 .cursor = 1,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "control codes are dropped without a tone",
                 .length = 8,
                 .value = "ab",
                 .keys = Typed(std::string("\t\x01\x07\x0c\x1a\x1f\0", 7)),
                 .text = "ab",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "mouse up and down do nothing",
                 .length = 8,
                 .value = "ab",
                 .keys = {KeyEvent::Mouse(mouse::kUp),
                          KeyEvent::Mouse(mouse::kDown)},
                 .text = "ab",
                 .cursor = 3,
                 .insert = false,
                 .tones = 0},
        EditCase{.what = "other extended keys sound the error tone",
                 .length = 8,
                 .value = "ab",
                 .keys = {kUpKey, kDownKey, kPgUpKey, kPgDnKey, kF1Key},
                 .text = "ab",
                 .cursor = 3,
                 .insert = false,
                 .tones = 5},
        EditCase{
            .what = "dropped scan codes never reach the field",
            .length = 8,
            .value = "ab",
            .keys = {KeyEvent::Scan(3), KeyEvent::Scan(14), KeyEvent::Scan(141),
                     KeyEvent::Scan(166), KeyEvent::Scan(140)},
            .text = "ab",
            .cursor = 3,
            .insert = false,
            .tones = 1}));

// --- How a field ends
// ---------------------------------------------------------

struct EndCase {
  const char* what;
  std::string value;
  std::vector<KeyEvent> keys;
  std::string result;
};

// The caller's string is replaced on acceptance alone: Esc after Home and z still gives all ten
// characters back, while Enter cuts them to 8. Char 133 is an exception among the codes from 32
// up: it ends the field and is not stored, so "abc" with x and 133 gives "abcx".
TEST(EditFieldTest, AcceptAndCancelKeys) {
  const EndCase cases[] = {
      {"Enter on an empty field", "", {kEnterKey}, ""},
      {"Esc drops the edits", "abc", Keys({Typed("xy"), {kEscKey}}), "abc"},
      {"right button drops the edits", "abc",
       Keys({Typed("xy"), {KeyEvent::Mouse(mouse::kRightButton)}}), "abc"},
      {"left button accepts", "abc",
       Keys({Typed("xy"), {KeyEvent::Mouse(mouse::kLeftButton)}}), "abcxy"},
      {"an ordinary 133 accepts like Enter", "abc",
       Keys({Typed("x"), {KeyEvent::Char(133)}}), "abcx"},
      {"Enter gives a long value cut to the field",
       "abcdefghij",
       {kEnterKey},
       "abcdefgh"},
      {"Esc leaves a long value whole", "abcdefghij",
       Keys({{kHomeKey}, Typed("z"), {kEscKey}}), "abcdefghij"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    rig.terminal.PressAll(c.keys);
    std::string value = c.value;
    EditField(rig.kit, kFieldColumn, kFieldRow, 8, 0, 7, &value);
    EXPECT_EQ(value, c.result);
    // The ending key must be used up too; left queued, it would go to the next key read.
    EXPECT_EQ(rig.terminal.keys_left(), 0u);
  }
}

// The field is redrawn from the result; the cursor, its shape and the
// console's colours are given back; nothing outside the field is touched,
// even when a long value was cancelled.
TEST(EditFieldTest, LeavesOnlyTheFieldChanged) {
  ScreenRig rig;
  for (ScreenCell& cell : rig.screen.cells()) cell = {'X', 0x4E};
  // The settings to be given back differ from what the editor uses: 0x5A is not the field's 0x70,
  // (30, 20) lies outside the field, and shape 0, 0 is neither the line nor the block.
  rig.console.set_current_attr(0x5A);
  rig.console.MoveCursor(30, 20);
  rig.kit.SetCursorShape(0, 0);
  const TextScreen before = rig.screen;
  // Ins makes the cursor a block before Esc, so the shape check covers a cancel in insert mode.
  rig.terminal.PressAll(Keys({{kInsKey}, Typed("q"), {kEscKey}}));
  std::string value = "abcdefghij";

  EditField(rig.kit, kFieldColumn, kFieldRow, 8, 0, 7, &value);

  EXPECT_EQ(value, "abcdefghij");
  EXPECT_EQ(rig.console.current_attr(), 0x5A);
  EXPECT_EQ(rig.screen.cursor_column(), 30);
  EXPECT_EQ(rig.screen.cursor_row(), 20);
  EXPECT_EQ(rig.screen.cursor_shape(), (CursorShape{0, 0}));
  // The value keeps ten characters but the field has room for 8, so the redraw shows the first 8
  // and must not run on into column 18.
  EXPECT_EQ(CellText(rig.screen, kFieldColumn, kFieldRow, 8), "abcdefgh");
  EXPECT_TRUE(RowAttrIs(rig.screen, kFieldRow, kFieldColumn, kFieldColumn + 7,
                        kFieldAttr));
  // Covers the screen except columns 10 to 17 of row 5. ASSERT ends the test at the first
  // difference, so a stray fill does not print a failure per cell.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (row == kFieldRow && column >= kFieldColumn &&
          column < kFieldColumn + 8) {
        continue;
      }
      ASSERT_EQ(rig.screen.At(column, row), before.At(column, row))
          << column << "," << row;
    }
  }
}

TEST(ErrorToneTest, SoundsFiveHundredHertzForFiftyMilliseconds) {
  ScreenRig rig;
  ErrorTone(rig.console);
  EXPECT_EQ(rig.terminal.tones(), std::vector<int>{500});
  EXPECT_EQ(rig.terminal.pauses(), std::vector<int>{50});
  EXPECT_EQ(rig.terminal.tone_stops(), 1);
}

// --- Frame and prompt
// ---------------------------------------------------------

struct LayoutCase {
  const char* what;
  // The request: column is the frame's left edge and row the line of the prompt and the field, so
  // row 5 puts the frame on rows 4 to 6. Column 0 means 2, and rows 0 and 1 become 2 so that the
  // top border fits.
  int column, row, length;
  std::string prompt;
  // The frame is as wide as the prompt, the field and two borders. A prompt of 27 and a field of 8
  // need 37 columns; from column 60 they would end at 96, so left moves to 80 - 37 + 1 = 44. Row
  // 25 would need a row 26, so that frame moves up to rows 23 to 25.
  int left, right, top;  // the frame: columns left..right, rows top..top+2
  // Follows from the others: left + 1 + the prompt's length, as in 4 + 1 + 64 = 69 for the log
  // name. No gap is added, so a space before the field has to be part of the prompt.
  int field_column;
};

// The five calls the program makes, and the corrections of column 0 and of
// a row whose frame top would be off the screen; then layouts no caller
// uses, where the frame is kept on the screen.
const LayoutCase kLayouts[] = {
    {.what = "log name",
     .column = 4,
     .row = 5,
     .length = 8,
     .prompt =
         "What is your name for the D'Bridge log (Default is Dbridge)===> ",
     .left = 4,
     .right = 77,
     .top = 4,
     .field_column = 69},
    {.what = "graph character",
     .column = 9,
     .row = 9,
     .length = 3,
     .prompt = "What graphic character would you like (Default is 178)===> ",
     .left = 9,
     .right = 72,
     .top = 8,
     .field_column = 69},
    {.what = "output path, column 0 taken as 2",
     .column = 0,
     .row = 13,
     .length = 20,
     .prompt = "Path for .ANS output file (Default: Current Dir.)===> ",
     .left = 2,
     .right = 77,
     .top = 12,
     .field_column = 57},
    {.what = "output file name",
     .column = 3,
     .row = 17,
     .length = 12,
     .prompt = "Filename and .EXT for output file (Default: TRWK.ANS)===> ",
     .left = 3,
     .right = 74,
     .top = 16,
     .field_column = 62},
    {.what = "drive",
     .column = 17,
     .row = 4,
     .length = 1,
     .prompt = "Drive to search in for Dbridge log (C,D...) ==> ",
     .left = 17,
     .right = 67,
     .top = 3,
     .field_column = 66},
    {.what = "row 1 taken as row 2",
     .column = 17,
     .row = 1,
     .length = 1,
     .prompt = "Drive to search in for Dbridge log (C,D...) ==> ",
     .left = 17,
     .right = 67,
     .top = 1,
     .field_column = 66},
    {.what = "row 0 taken as row 2",
     .column = 5,
     .row = 0,
     .length = 4,
     .prompt = "Name ",
     .left = 5,
     .right = 15,
     .top = 1,
     .field_column = 11},
    {.what = "an empty prompt",
     .column = 5,
     .row = 10,
     .length = 4,
     .prompt = "",
     .left = 5,
     .right = 10,
     .top = 9,
     .field_column = 6},
    {.what = "a frame past column 80 moves left",
     .column = 60,
     .row = 10,
     .length = 8,
     .prompt = "A prompt that does not fit ",
     .left = 44,
     .right = 80,
     .top = 9,
     .field_column = 72},
    {.what = "a field on the last row moves up",
     .column = 5,
     .row = 25,
     .length = 4,
     .prompt = "Name ",
     .left = 5,
     .right = 15,
     .top = 23,
     .field_column = 11},
};

TEST(ReadFieldTest, FramePromptAndFieldCells) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    for (ScreenCell& cell : rig.screen.cells()) cell = {'X', 0x4E};
    // Enter alone leaves the value empty, so the field cells must show nothing but padding.
    rig.terminal.Press(kEnterKey);
    std::string value;

    // The 4 picks the box style checked below: double lines across and single lines down.
    ReadField(rig.kit, c.column, c.row, c.length, c.prompt, 4, &value);

    const TextScreen& s = rig.screen;
    const int top = c.top, mid = c.top + 1, bottom = c.top + 2;
    // The cells between the side borders: 77 - 4 - 1 = 72 for the log name, which is the prompt's
    // 64 plus the field's 8.
    const int width = c.right - c.left - 1;
    EXPECT_EQ(CellText(s, c.left, top, width + 2),
              "\xd5" + std::string(width, '\xcd') + "\xb8");
    EXPECT_EQ(CellText(s, c.left, bottom, width + 2),
              "\xd4" + std::string(width, '\xcd') + "\xbe");
    EXPECT_EQ(s.At(c.left, mid).ch, 179);
    EXPECT_EQ(s.At(c.right, mid).ch, 179);
    EXPECT_EQ(CellText(s, c.left + 1, mid, static_cast<int>(c.prompt.size())),
              c.prompt);
    EXPECT_EQ(CellText(s, c.field_column, mid, c.length),
              std::string(c.length, kPad));
    // Tests the table row itself, not the screen: the field must end against the right border, as
    // in 69 + 8 = 77.
    EXPECT_EQ(c.field_column + c.length, c.right);
    for (int row = top; row <= bottom; ++row) {
      for (int column = c.left; column <= c.right; ++column) {
        const bool field = row == mid && column >= c.field_column &&
                           column < c.field_column + c.length;
        ASSERT_EQ(s.At(column, row).attr, field ? kFieldAttr : kFrameAttr)
            << column << "," << row;
      }
    }
    // The cells around the frame are untouched.
    if (c.left > 1) {
      EXPECT_EQ(s.At(c.left - 1, mid).ch, 'X');
    }
    // A frame moved left ends in column 80 and has no neighbour there to look at; the checks above
    // and below need the same guard for frames that touch row 1 or row 25.
    if (c.right < kScreenColumns) {
      EXPECT_EQ(s.At(c.right + 1, mid).ch, 'X');
    }
    if (top > 1) {
      EXPECT_EQ(s.At(c.left, top - 1).ch, 'X');
    }
    if (bottom < kScreenRows) {
      EXPECT_EQ(s.At(c.left, bottom + 1).ch, 'X');
    }
  }
}

// The field shows the value on entry, and the cursor waits after it.
TEST(ReadFieldTest, ShowsTheValueItIsGiven) {
  ScreenRig rig;
  rig.terminal.Press(kEnterKey);
  std::string value = "D:\\OUT";
  ReadField(rig.kit, 0, 13, 20,
            "Path for .ANS output file (Default: Current Dir.)===> ", 4,
            &value);
  const TextScreen& seen = rig.terminal.screens_at_keys().at(0);
  EXPECT_EQ(CellText(seen, 57, 13, 20), Padded("D:\\OUT", 20));
  // The prompt has 54 characters, so column 0, taken as 2, puts the field at 2 + 1 + 54 = 57; the
  // value's six characters end at 62 and the cursor waits at 63.
  EXPECT_EQ(seen.cursor_column(), 63);
  EXPECT_EQ(seen.cursor_row(), 13);
  EXPECT_EQ(value, "D:\\OUT");
}

}  // namespace
}  // namespace trwk::testing
