/*
 * Keeps a text screen the way a DOS console does, and reads keys and edited lines for it. The
 * public writes first check for a break, then change cells and cursor through PutByte or PutText,
 * and last tell the terminal that the screen changed. The cursor lives in the shared TextScreen,
 * while the colours for coming characters are held here. Reading turns a break or the end of input
 * into the break flag, so both end the run through CheckBreak.
 */
#include "screen/console.h"

#include <cstring>
#include <utility>

#include "base/exit_codes.h"
#include "base/run_end.h"
#include "ports/terminal.h"

namespace trwk {

namespace {
constexpr std::size_t kMaxLineLength = 126;
constexpr uint8_t kBlank = ' ';

// The control codes that writing acts on instead of storing.
constexpr uint8_t kBell = 7;
constexpr uint8_t kStepBack = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
}  // namespace

// The starting colours are those of the cell under the cursor, without the blink bit: 0x9F gives
// 0x1F. The screen must therefore hold its contents and cursor before the console is made.
Console::Console(TextScreen& screen, Terminal& terminal, BreakFlag& break_flag)
    : screen_(screen),
      terminal_(terminal),
      break_flag_(break_flag),
      current_attr_(static_cast<uint8_t>(
          screen.At(screen.cursor_column(), screen.cursor_row()).attr & 0x7F)) {
}

// Does not return once the flag is set. The screen is shown as it stands before the run ends, and
// the failure gets words only when the input ended, not for a break from the keyboard.
void Console::CheckBreak() {
  if (!break_flag_.IsSet()) return;
  terminal_.DrainKeys();
  terminal_.ShowNow(screen_);
  Failure failure;
  if (input_ended_) {
    failure.what = "standard input ended";
    if (!question_.empty()) {
      failure.what += " at the question \"" + question_ + "\"";
    }
    if (!answered_by_.empty()) {
      failure.what += " (" + answered_by_ + " answers it)";
    }
  }
  EndRun(kExitBreak, "^C\r\n", std::move(failure));
}

void Console::ClearScreen() {
  // The blanks take the current colours, so a background set beforehand fills the whole screen.
  for (ScreenCell& cell : screen_.cells()) cell = {kBlank, current_attr_};
  screen_.set_cursor(1, 1);
  terminal_.ScreenChanged(screen_);
}

void Console::MoveCursor(int column, int row) {
  if (!TextScreen::OnScreen(column, row)) return;
  screen_.set_cursor(column, row);
  terminal_.ScreenChanged(screen_);
}

// Keeps the background and sets the blink bit anew each time. From 0x17, colour 14 gives 0x1E and
// colour 30 gives 0x9E; a later colour below 16 stops the blinking for new text.
void Console::SetTextColour(int colour) {
  uint8_t attr = current_attr_ & 0x70;
  attr |= static_cast<uint8_t>(colour & 0x0F);
  if (colour >= 16) attr |= 0x80;
  current_attr_ = attr;
}

void Console::SetTextBackground(int colour) {
  current_attr_ =
      static_cast<uint8_t>((current_attr_ & 0x8F) | ((colour & 0x07) << 4));
}

// Moves down in the same column. On the last row the cursor stays and the rows move up by one
// instead, losing the top one; source and target overlap, which is why it takes memmove.
void Console::NextRow() {
  int row = screen_.cursor_row();
  if (row < kScreenRows) {
    screen_.set_cursor(screen_.cursor_column(), row + 1);
    return;
  }
  auto& cells = screen_.cells();
  std::memmove(&cells[0], &cells[kScreenColumns],
               sizeof(ScreenCell) * kScreenColumns * (kScreenRows - 1));
  for (int c = 1; c <= kScreenColumns; ++c) {
    screen_.At(c, kScreenRows) = {kBlank, current_attr_};
  }
}

// Changes only the screen, so callers report to the terminal themselves, once after a whole run of
// bytes.
void Console::PutByte(uint8_t ch) {
  switch (ch) {
    case kBell:
      terminal_.Beep();
      return;
    case kStepBack:
      // Stepping back erases nothing and stops at column 1, without going up a row.
      if (screen_.cursor_column() > 1) {
        screen_.set_cursor(screen_.cursor_column() - 1, screen_.cursor_row());
      }
      return;
    case kLineFeed:
      NextRow();
      return;
    case kCarriageReturn:
      screen_.set_cursor(1, screen_.cursor_row());
      return;
    default:
      break;
  }
  screen_.At(screen_.cursor_column(), screen_.cursor_row()) = {ch,
                                                               current_attr_};
  if (screen_.cursor_column() < kScreenColumns) {
    screen_.set_cursor(screen_.cursor_column() + 1, screen_.cursor_row());
  } else {
    // Filling the last column wraps at once, so a character in the bottom right cell already
    // scrolls the screen.
    screen_.set_cursor(1, screen_.cursor_row());
    NextRow();
  }
}

void Console::PutText(std::string_view text) {
  // Plain characters that end before the right edge go straight into the
  // row; anything else takes the byte-by-byte path with its control codes,
  // wrap and scroll. The scan's line count comes this way once a line.
  const int column = screen_.cursor_column();
  const int row = screen_.cursor_row();
  // The cursor must still fit on the row after the text. From column 71, nine characters leave it
  // at column 80; ten would have to wrap and take the slow path.
  if (column - 1 + static_cast<int>(text.size()) < kScreenColumns) {
    bool plain = true;
    for (char c : text) {
      const auto b = static_cast<uint8_t>(c);
      if (b == kBell || b == kStepBack || b == kLineFeed ||
          b == kCarriageReturn) {
        plain = false;
        break;
      }
    }
    if (plain) {
      ScreenCell* cell = &screen_.At(column, row);
      for (char c : text) *cell++ = {static_cast<uint8_t>(c), current_attr_};
      screen_.set_cursor(column + static_cast<int>(text.size()), row);
      return;
    }
  }
  for (char c : text) PutByte(static_cast<uint8_t>(c));
}

void Console::ConsoleWrite(std::string_view text, int width) {
  CheckBreak();
  // Pads on the left, so text ends flush right; text longer than the width is written whole.
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) {
    PutByte(kBlank);
  }
  PutText(text);
  terminal_.ScreenChanged(screen_);
}

void Console::ConsoleWriteChar(uint8_t ch, int width) {
  CheckBreak();
  for (int pad = width - 1; pad > 0; --pad) PutByte(kBlank);
  PutByte(ch);
  terminal_.ScreenChanged(screen_);
}

void Console::ConsoleWriteNumber(int64_t value, int width) {
  // Formatted by hand, two digits at a time: this runs once per log line
  // during the scan.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343"
      "53637383940414243444546474849505152535455565758596061626364656667686970"
      "71727374757677787980818283848586878889909192939495969798990";
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart and negating it
  // signed would overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                 : static_cast<uint64_t>(value);
  // Fills the buffer from its end: 12345 stores 45, then 23, and leaves 1 for the single digit
  // below. A value of 0 skips the loop and still yields one digit.
  while (magnitude >= 100) {
    const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (magnitude >= 10) {
    const auto pair = static_cast<std::size_t>(magnitude) * 2;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  ConsoleWrite(std::string_view(p, static_cast<std::size_t>(end - p)), width);
}

void Console::ConsoleLineEnd() {
  CheckBreak();
  PutByte(kCarriageReturn);
  PutByte(kLineFeed);
  terminal_.ScreenChanged(screen_);
}

KeyEvent Console::ReadKey() {
  for (;;) {
    // Checked before each wait, so a break already flagged ends the run without asking for a key.
    CheckBreak();
    const KeyEvent key = terminal_.ReadKey(screen_);
    if (key.kind == KeyEvent::Kind::kBreak ||
        key.kind == KeyEvent::Kind::kEndOfInput) {
      // Acted on as a Ctrl-Break from the keyboard: the check at the top of
      // the loop ends the run.
      if (key.kind == KeyEvent::Kind::kEndOfInput) input_ended_ = true;
      break_flag_.Set();
      continue;
    }
    return key;
  }
}

std::string Console::ReadLine() {
  std::string line;
  // Each step back is followed by a blank over the character and another step back, as stepping
  // back alone would leave it visible.
  auto echo_erase = [this](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      PutByte(kStepBack);
      PutByte(kBlank);
      PutByte(kStepBack);
    }
  };
  auto take = [this, &line](uint8_t ch) {
    // Characters beyond the limit are neither stored nor echoed, so the screen keeps showing what
    // the line holds.
    if (line.size() >= kMaxLineLength) return;
    line.push_back(static_cast<char>(ch));
    PutByte(ch);
  };
  for (;;) {
    const KeyEvent key = ReadKey();
    if (key.kind != KeyEvent::Kind::kChar) continue;  // extended keys, mouse
    switch (key.value) {
      case ascii::kEnter:
        // An empty line is remembered too, and then leaves nothing to recall.
        previous_line_ = line;
        PutByte(kCarriageReturn);
        PutByte(kLineFeed);
        terminal_.ScreenChanged(screen_);
        return line;
      case ascii::kBackspace:
      case ascii::kCtrlS:
        if (!line.empty()) {
          line.pop_back();
          echo_erase(1);
        }
        break;
      case ascii::kEsc:
      case ascii::kCtrlA:
        echo_erase(line.size());
        line.clear();
        break;
      case ascii::kCtrlD:  // one character of the previous line
        // Recall goes by position, not by content: with "ABC" before and "X" typed now, the next
        // character taken is B.
        if (line.size() < previous_line_.size()) {
          take(static_cast<uint8_t>(previous_line_[line.size()]));
        }
        break;
      case ascii::kCtrlF:  // all that remains of the previous line
        while (line.size() < previous_line_.size() &&
               line.size() < kMaxLineLength) {
          take(static_cast<uint8_t>(previous_line_[line.size()]));
        }
        break;
      default:
        // Other control keys and Ctrl-Z are ignored.
        if (key.value >= ascii::kBlank) take(key.value);
        break;
    }
    terminal_.ScreenChanged(screen_);
  }
}

// Takes a whole line up to Enter but uses only its first character; an empty line counts as the
// Enter key itself.
uint8_t Console::ReadAnswerChar() {
  std::string line = ReadLine();
  return line.empty() ? ascii::kEnter : static_cast<uint8_t>(line[0]);
}

// Anything typed before Enter is dropped as an answer, yet becomes the previous line that ReadLine
// can recall.
void Console::WaitForEnter() { ReadLine(); }

void Console::Pause(int ms) {
  if (ms <= 0) return;
  terminal_.Pause(screen_, ms);
}

void Console::StartTone(int hz) {
  // Such a request is ignored and does not silence a tone already sounding; that takes StopTone.
  if (hz <= 18) return;
  terminal_.StartTone(hz);
}

void Console::StopTone() { terminal_.StopTone(); }

}  // namespace trwk
