/*
 * Checks the window kit's drawing, cursor and key-reading calls against a screen and a keyboard
 * held in memory. The fixture builds a rig and clears its screen to a known attribute; a test then
 * draws through the kit and reads cells back, or queues keys on the terminal and reads them
 * through the kit. Attributes are the text colour plus 16 times the background, so the expected
 * bytes follow from the colours passed in. Keys must be queued before the read that should return
 * them.
 */
#include "screen/window_kit.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exit_codes.h"
#include "base/run_end.h"
#include "support/run_end_of.h"
#include "support/screen_rig.h"
#include "support/screen_text.h"

namespace trwk {
namespace {

using testing::CellText;
using testing::ScreenRig;

class WindowKitTest : public ::testing::Test {
 protected:
  // Blanks in colours 15 on 1, attribute 0x1F, which later tests expect in cells that a call
  // should leave alone.
  WindowKitTest() { kit_.FillArea(1, 1, 80, 25, 15, 1); }

  // Has to stay the first member: members are initialised in declaration order, and the references
  // below are bound to parts of this one.
  ScreenRig rig_;
  TextScreen& screen_ = rig_.screen;
  testing::RecordingTerminal& terminal_ = rig_.terminal;
  BreakFlag& break_flag_ = rig_.break_flag;
  Console& console_ = rig_.console;
  WindowKit& kit_ = rig_.kit;
};

TEST(ColourAttrTest, IsUnmasked) {
  // 4 + 15 * 16 = 244, with the top bit set; masking the background to three bits would give 116.
  EXPECT_EQ(WindowKit::ColourAttr(4, 15), 244);
  EXPECT_EQ(WindowKit::ColourAttr(15, 1), 31);
  EXPECT_EQ(WindowKit::ColourAttr(0, 7), 112);
}

TEST(RepeatCharTest, CountsDownToEmpty) {
  EXPECT_EQ(WindowKit::RepeatChar(3, 205), "\xCD\xCD\xCD");
  EXPECT_EQ(WindowKit::RepeatChar(0, 'x'), "");
  EXPECT_EQ(WindowKit::RepeatChar(-2, 'x'), "");
}

TEST_F(WindowKitTest, DirectWritesLeaveCursorAndCurrentAttrAlone) {
  console_.MoveCursor(7, 9);
  const uint8_t attr = console_.current_attr();
  kit_.PutText(10, 10, 14, 1, "hello");
  kit_.FillArea(1, 20, 80, 21, 0, 7);
  kit_.DrawBox(2, 2, 30, 6, 6, 0, 4);
  EXPECT_EQ(console_.cursor_column(), 7);
  EXPECT_EQ(console_.cursor_row(), 9);
  EXPECT_EQ(console_.current_attr(), attr);
  EXPECT_EQ(CellText(screen_, 10, 10, 5), "hello");
  EXPECT_EQ(screen_.At(10, 10).attr, 0x1E);
}

// Centring starts at column 40 - length div 2; a start before column 1 runs
// on from the row above, and cells before (1,1) or after (80,25) vanish.
TEST_F(WindowKitTest, PutCentredAtBothEdges) {
  // The 12 characters start at 40 - 6 = 34, so the 14 cells from column 33 show one blank on
  // either side.
  kit_.PutCentred(24, 14, 1, "Program End.");
  EXPECT_EQ(CellText(screen_, 33, 24, 14), " Program End. ");

  const std::string eighty = std::string("A") + std::string(78, '-') + "Z";
  // The start is 40 - 40 = 0, one cell before column 1 and so column 80 of row 1. The rest fills
  // row 2 up to column 79.
  kit_.PutCentred(2, 14, 1, eighty);
  EXPECT_EQ(screen_.At(80, 1).ch, 'A');
  EXPECT_EQ(screen_.At(1, 2).ch, '-');
  EXPECT_EQ(screen_.At(79, 2).ch, 'Z');
  EXPECT_EQ(screen_.At(80, 2).ch, ' ');

  // On row 1 the first character falls before (1,1) and is dropped.
  kit_.PutCentred(1, 14, 1, eighty);
  EXPECT_EQ(screen_.At(1, 1).ch, '-');
  EXPECT_EQ(screen_.At(79, 1).ch, 'Z');

  // A text longer than 80 characters is cut to 80 first.
  kit_.PutCentred(5, 14, 1, eighty + "xy");
  // Without the cut, 82 characters would start at 40 - 41 = -1 and put A in column 79.
  EXPECT_EQ(screen_.At(80, 4).ch, 'A');
  EXPECT_EQ(screen_.At(79, 5).ch, 'Z');
  EXPECT_EQ(screen_.At(80, 5).ch, ' ');

  // Past (80,25) nothing is written and nothing breaks.
  kit_.PutText(78, 25, 15, 1, "12345");
  EXPECT_EQ(CellText(screen_, 78, 25, 3), "123");
}

TEST_F(WindowKitTest, BoxStylesThreeAndFour) {
  struct Case {
    int style;
    uint8_t tl, h, tr, v, bl, br;
  } cases[] = {{3, 214, 196, 183, 186, 211, 189},
               {4, 213, 205, 184, 179, 212, 190}};
  // Both boxes use the same corners, so style 4 is drawn over style 3 and must replace its
  // characters; the two sets of codes differ in all six places.
  for (const Case& c : cases) {
    kit_.PutText(6, 7, 15, 1, "inside");
    kit_.DrawBox(5, 6, 20, 8, 4, 15, c.style);
    EXPECT_EQ(screen_.At(5, 6), (ScreenCell{c.tl, 244}));
    EXPECT_EQ(screen_.At(6, 6).ch, c.h);
    EXPECT_EQ(screen_.At(19, 6).ch, c.h);
    EXPECT_EQ(screen_.At(20, 6).ch, c.tr);
    EXPECT_EQ(screen_.At(5, 7).ch, c.v);
    EXPECT_EQ(screen_.At(20, 7).ch, c.v);
    EXPECT_EQ(screen_.At(5, 8).ch, c.bl);
    EXPECT_EQ(screen_.At(20, 8).ch, c.br);
    EXPECT_EQ(screen_.At(12, 8).ch, c.h);
    // The inside is untouched.
    EXPECT_EQ(CellText(screen_, 6, 7, 6), "inside");
    EXPECT_EQ(screen_.At(6, 7).attr, 0x1F);
  }
}

TEST_F(WindowKitTest, GrowFilledBoxEndsAsDrawFilledBoxAndIsSeenGrowing) {
  ScreenRig expected;
  expected.kit.FillArea(1, 1, 80, 25, 15, 1);
  expected.kit.PutText(1, 1, 14, 1, "under");
  expected.kit.DrawFilledBox(1, 8, 80, 14, 15, 1, 4);
  kit_.PutText(1, 1, 14, 1, "under");
  kit_.GrowFilledBox(1, 8, 80, 14, 15, 1, 4);
  // Compares the full screens of two separate rigs, so the growing box must leave no trace of its
  // smaller stages and must not touch the text on row 1.
  EXPECT_EQ(screen_.cells(), expected.screen.cells());
  // Equal end states cannot tell growth from one plain draw; more than one step can.
  EXPECT_GT(terminal_.animation_steps(), 1);
}

TEST_F(WindowKitTest, OpenWindowOfTheFirstRunNotice) {
  kit_.OpenWindow(20, 6, 60, 8, 4, 15, 3);
  EXPECT_EQ(screen_.At(20, 6), (ScreenCell{214, 244}));
  EXPECT_EQ(screen_.At(60, 6), (ScreenCell{183, 244}));
  EXPECT_EQ(screen_.At(20, 7), (ScreenCell{186, 244}));
  EXPECT_EQ(screen_.At(60, 7), (ScreenCell{186, 244}));
  EXPECT_EQ(screen_.At(20, 8), (ScreenCell{211, 244}));
  EXPECT_EQ(screen_.At(60, 8), (ScreenCell{189, 244}));
  for (int c = 21; c <= 59; ++c) {
    ASSERT_EQ(screen_.At(c, 7), (ScreenCell{' ', 244})) << c;
    ASSERT_EQ(screen_.At(c, 6), (ScreenCell{196, 244})) << c;
  }
  EXPECT_EQ(screen_.At(19, 7), (ScreenCell{' ', 0x1F}));
}

TEST_F(WindowKitTest, CursorShapes) {
  kit_.BlockCursor();
  EXPECT_EQ(kit_.ReadCursor().shape, (CursorShape{4, 7}));
  kit_.LineCursor();
  EXPECT_EQ(kit_.ReadCursor().shape, (CursorShape{6, 7}));
  kit_.SetCursorShape(0, 0);
  console_.MoveCursor(66, 4);
  const WindowKit::CursorInfo info = kit_.ReadCursor();
  EXPECT_EQ(info.shape, (CursorShape{0, 0}));
  EXPECT_EQ(info.column, 66);
  EXPECT_EQ(info.row, 4);
}

// Every scan code: the kit's key reader gives the extended key, or drops it
// and waits for the next key as the PC's key reader does.
TEST_F(WindowKitTest, ReadKeyKeepsOrDropsEachScanCode) {
  // An int counter, as a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int s = 0; s < 256; ++s) {
    const bool kept = s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
                      (s >= 44 && s <= 50) || (s >= 59 && s <= 68) ||
                      (s >= 71 && s <= 73) || s == 75 || s == 77 ||
                      (s >= 79 && s <= 140);
    SCOPED_TRACE(s);
    EXPECT_EQ(KeyReaderKeeps(static_cast<uint8_t>(s)), kept);
    terminal_.PressScan(static_cast<uint8_t>(s));
    // Gives ReadKey something to return when the scan code is dropped; z coming first is then the
    // proof of the drop.
    terminal_.Type("z");
    const KeyEvent first = kit_.ReadKey();
    if (kept) {
      EXPECT_EQ(first, KeyEvent::Scan(static_cast<uint8_t>(s)));
      EXPECT_EQ(kit_.ReadKey(), KeyEvent::Char('z'));
    } else {
      EXPECT_EQ(first, KeyEvent::Char('z'));
    }
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }
  // The keys the program knows by name are the PC's scan codes, all kept.
  struct Named {
    uint8_t scan;
    int code;
  } named[] = {{scan::kHome, 71}, {scan::kUp, 72},    {scan::kPgUp, 73},
               {scan::kLeft, 75}, {scan::kRight, 77}, {scan::kEnd, 79},
               {scan::kDown, 80}, {scan::kPgDn, 81},  {scan::kIns, 82},
               {scan::kDel, 83},  {scan::kAltD, 32}};
  for (const Named& n : named) {
    EXPECT_EQ(n.scan, n.code);
    EXPECT_TRUE(KeyReaderKeeps(n.scan)) << n.code;
  }
}

TEST_F(WindowKitTest, ReadKeyKindsAndDroppedKeys) {
  terminal_.Type("a");
  terminal_.PressScan(14);  // dropped, the next key is awaited
  terminal_.PressScan(scan::kDel);
  terminal_.Press(KeyEvent::Mouse(mouse::kRightButton));
  terminal_.Press(KeyEvent::Char(133));
  const KeyEvent expected[] = {KeyEvent::Char('a'), KeyEvent::Scan(scan::kDel),
                               KeyEvent::Mouse(mouse::kRightButton),
                               KeyEvent::Char(133)};
  // Five keys are queued and four expected: 14 vanishes between a and Del without an event of its
  // own.
  for (const KeyEvent& e : expected) EXPECT_EQ(kit_.ReadKey(), e);
}

// Ctrl-C and the end of the input end the run at the kit's key read as at
// the console's, with "^C" and exit code 255.
TEST_F(WindowKitTest, ReadKeyEndsTheRunOnBreakAndEndOfInput) {
  for (KeyEvent key : {KeyEvent::Break(), KeyEvent::EndOfInput()}) {
    terminal_.Press(key);
    // Queued behind the ending key, so the empty buffer below means that these keys were thrown
    // away.
    terminal_.Type("typed ahead");
    const RunEnded end = testing::RunEndOf([&] { kit_.ReadKey(); });
    EXPECT_EQ(end.exit_code, kExitBreak);
    EXPECT_EQ(end.trailer, "^C\r\n");
    EXPECT_EQ(terminal_.keys_left(), 0u) << "the keyboard buffer is emptied";
    // One flag serves both passes, so it is cleared to let the end of input start from the same
    // state as the break.
    break_flag_.Clear();
  }
}

}  // namespace
}  // namespace trwk
