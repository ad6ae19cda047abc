// Key events from the console's input records: the same codes the POSIX
// terminal's decoder gives for the same keys.

#include "win/win_console_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace trwk {
namespace {

// Fields not set here stay zero, the virtual scan code among them, so the decoder has to work from
// the virtual key, the character and the control state. With down false the record is the release
// of the key.
INPUT_RECORD KeyRecord(WORD virtual_key, wchar_t ch, DWORD state = 0,
                       bool down = true) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = ch;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

// Takes columns and rows counted from 1, as the scenarios do, while the console counts cells from
// 0: (10,10) is stored as {9,9}. Pass 0 as flags for a button going down or up, which the console
// reports without a movement flag.
INPUT_RECORD MouseRecord(int column, int row, DWORD buttons = 0,
                         DWORD flags = MOUSE_MOVED) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = {static_cast<SHORT>(column - 1),
                                             static_cast<SHORT>(row - 1)};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  return record;
}

TEST(ConsoleKeysTest, KeysGiveThePcKeyboardsCodes) {
  constexpr DWORD kShift = SHIFT_PRESSED;
  constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
  constexpr DWORD kAlt = LEFT_ALT_PRESSED;
  // Windows reports AltGr as right Alt together with left Ctrl. The pair must not be taken for Alt
  // or Ctrl, or the @ of AltGr-Q would be lost to a scan code.
  constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
  struct Case {
    const char* what;
    INPUT_RECORD record;
    std::optional<KeyEvent> key;
  };
  // The character alone does not settle the key. Tab and Shift-Tab both carry a tab, yet one is
  // Char(9) and the other Scan(15); Alt-1 carries a 1 but gives Scan(120); Ctrl-C carries 3 but
  // gives a break. An empty key means that the record gives nothing, as for a modifier pressed
  // alone, a release, or a character outside code page 437.
  const Case cases[] = {
      {"a", KeyRecord('A', L'a'), KeyEvent::Char('a')},
      {"Shift-A", KeyRecord('A', L'A', kShift), KeyEvent::Char('A')},
      {"Enter", KeyRecord(VK_RETURN, L'\r'), KeyEvent::Char(13)},
      {"Esc", KeyRecord(VK_ESCAPE, 27), KeyEvent::Char(27)},
      {"Backspace", KeyRecord(VK_BACK, 8), KeyEvent::Char(8)},
      {"Tab", KeyRecord(VK_TAB, L'\t'), KeyEvent::Char(9)},
      {"Shift-Tab", KeyRecord(VK_TAB, L'\t', kShift), KeyEvent::Scan(15)},
      {"e acute", KeyRecord(0, L'\u00E9'), KeyEvent::Char(0x82)},
      {"box glyph", KeyRecord(0, L'\u2591'), KeyEvent::Char(0xB0)},
      {"euro, not in 437", KeyRecord(0, L'\u20AC'), std::nullopt},
      {"AltGr-Q types @", KeyRecord('Q', L'@', kAltGr), KeyEvent::Char('@')},
      {"Up", KeyRecord(VK_UP, 0), KeyEvent::Scan(scan::kUp)},
      {"Shift-Up", KeyRecord(VK_UP, 0, kShift), KeyEvent::Scan(72)},
      {"Ctrl-Left", KeyRecord(VK_LEFT, 0, kCtrl), KeyEvent::Scan(115)},
      {"Alt-PgDn", KeyRecord(VK_NEXT, 0, kAlt), KeyEvent::Scan(161)},
      {"Home", KeyRecord(VK_HOME, 0), KeyEvent::Scan(scan::kHome)},
      {"Del", KeyRecord(VK_DELETE, 0), KeyEvent::Scan(scan::kDel)},
      {"F1", KeyRecord(VK_F1, 0), KeyEvent::Scan(scan::kF1)},
      {"Shift-F1", KeyRecord(VK_F1, 0, kShift), KeyEvent::Scan(84)},
      {"Ctrl-F10", KeyRecord(VK_F10, 0, kCtrl), KeyEvent::Scan(103)},
      {"Alt-F10", KeyRecord(VK_F10, 0, kAlt), KeyEvent::Scan(113)},
      {"F12", KeyRecord(VK_F12, 0), KeyEvent::Scan(134)},
      {"Alt-D", KeyRecord('D', L'd', kAlt), KeyEvent::Scan(scan::kAltD)},
      {"Alt-1", KeyRecord('1', L'1', kAlt), KeyEvent::Scan(120)},
      {"Alt-=", KeyRecord(VK_OEM_PLUS, L'=', kAlt), KeyEvent::Scan(131)},
      {"Ctrl-C", KeyRecord('C', 3, kCtrl), KeyEvent::Break()},
      {"Ctrl-Space", KeyRecord(VK_SPACE, L' ', kCtrl), KeyEvent::Scan(3)},
      {"Shift alone", KeyRecord(VK_SHIFT, 0, kShift), std::nullopt},
      {"a released", KeyRecord('A', L'a', 0, false), std::nullopt},
  };
  for (const Case& c : cases) {
    // A new decoder for each case keeps one record from affecting the next. Keys are decoded here
    // without StartWait, which the mouse tests call first.
    ConsoleKeys keys;
    EXPECT_EQ(keys.Feed(c.record), c.key) << c.what;
  }
}

TEST(ConsoleKeysTest, WindowEventsAreNoKeys) {
  ConsoleKeys keys;
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  // The event structures share one union, so these numbers lie where a key event has its key-down
  // field. A decoder that skipped the event type would see a pressed key.
  record.Event.WindowBufferSizeEvent.dwSize = {100, 40};
  EXPECT_EQ(keys.Feed(record), std::nullopt);
}

TEST(ConsoleKeysTest, EachWaitPutsThePointerBackInTheMiddle) {
  ConsoleKeys keys;
  keys.StartWait();
  // The first report only tells where the real pointer is.
  EXPECT_EQ(keys.Feed(MouseRecord(10, 10)), std::nullopt);
  EXPECT_EQ(keys.Feed(MouseRecord(12, 10)), std::nullopt);  // (42,13)
  // Three columns from the start make 43, the first column that counts as right.
  EXPECT_EQ(keys.Feed(MouseRecord(13, 10)), KeyEvent::Mouse(mouse::kRight));
  keys.StartWait();  // (40,13) again, though the real pointer stays
  // Measured from column 13, the last real position, which outlives the new wait. Had the pointer
  // not gone back to 40, this step would take it from 43 to 44 and give right again.
  EXPECT_EQ(keys.Feed(MouseRecord(14, 10)), std::nullopt);  // (41,13)
  EXPECT_EQ(keys.Feed(MouseRecord(14, 9)), KeyEvent::Mouse(mouse::kUp));
}

// Up and left answer to a single step, down and right only to three. From (40,13), two rows down
// is row 15 and gives nothing, while three is row 16 and gives down.
TEST(ConsoleKeysTest, MouseDirections) {
  struct Case {
    int dx, dy;
    std::optional<KeyEvent> key;
  };
  for (const Case& c : {
           Case{0, -1, KeyEvent::Mouse(mouse::kUp)},
           Case{0, 3, KeyEvent::Mouse(mouse::kDown)},
           Case{0, 2, std::nullopt},
           Case{-1, 0, KeyEvent::Mouse(mouse::kLeft)},
           Case{3, 0, KeyEvent::Mouse(mouse::kRight)},
           Case{2, 0, std::nullopt},
       }) {
    ConsoleKeys keys;
    keys.StartWait();
    // Only sets the position that the next report is measured from, so its result is not looked
    // at.
    keys.Feed(MouseRecord(30, 10));
    EXPECT_EQ(keys.Feed(MouseRecord(30 + c.dx, 10 + c.dy)), c.key)
        << c.dx << "," << c.dy;
  }
}

// A record tells which buttons are down now, not which one was let go, so the decoder has to
// remember the state before. One decoder therefore serves the whole test, and the order of the
// records matters.
TEST(ConsoleKeysTest, ButtonsCountWhenReleased) {
  constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
  constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
  ConsoleKeys keys;
  keys.StartWait();
  EXPECT_EQ(keys.Feed(MouseRecord(5, 5, kLeft, 0)), std::nullopt);
  EXPECT_EQ(keys.Feed(MouseRecord(5, 5, 0, 0)),
            KeyEvent::Mouse(mouse::kLeftButton));
  EXPECT_EQ(keys.Feed(MouseRecord(5, 5, kRight, 0)), std::nullopt);
  EXPECT_EQ(keys.Feed(MouseRecord(5, 5, 0, 0)),
            KeyEvent::Mouse(mouse::kRightButton));
  // A movement that gives a code while the button is down wins over it.
  EXPECT_EQ(keys.Feed(MouseRecord(5, 5, kLeft, 0)), std::nullopt);
  // Row 5 to row 2 moves the pointer from 13 to 10, well past the 12 that counts as up.
  EXPECT_EQ(keys.Feed(MouseRecord(5, 2, kLeft, MOUSE_MOVED)),
            KeyEvent::Mouse(mouse::kUp));
  // The movement has used up the press, so this release gives no left-button code.
  EXPECT_EQ(keys.Feed(MouseRecord(5, 2, 0, 0)), std::nullopt);
  // The wheel gives nothing.
  EXPECT_EQ(keys.Feed(MouseRecord(5, 2, 0x00780000, MOUSE_WHEELED)),
            std::nullopt);
}

}  // namespace
}  // namespace trwk
