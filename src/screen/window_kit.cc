/*
 * Writes text, boxes and fills as character and attribute pairs straight into the console's screen
 * cells, then tells the terminal that the screen changed. Boxes and fills all end in one
 * bounds-checked write, so clipping and wrapping are decided in a single place. The cells, cursor
 * and terminal are reached through the console, which must outlive this object. Key reading also
 * goes through the console, with some extended keys filtered out.
 */
#include "screen/window_kit.h"

#include <algorithm>

#include "ports/terminal.h"

namespace trwk {

namespace {

// Border fills this by position, so the order of the fields must match its lists.
struct BorderChars {
  uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

BorderChars Border(int style) {
  switch (style) {
    case kBorderDoubleVertical:
      return {214, 196, 183, 186, 211, 189};
    case kBorderDoubleHorizontal:
      return {213, 205, 184, 179, 212, 190};
    case kBorderSingle:
      return {218, 196, 191, 179, 192, 217};
    case kBorderDouble:
      return {201, 205, 187, 186, 200, 188};
    default:
      // An unknown style still draws a frame, made of blanks that overwrite what was there.
      return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

}  // namespace

WindowKit::WindowKit(Console& console) : console_(console) {}

// The background takes the high four bits: fg 15 on bg 1 gives 15 + 16 = 31.
uint8_t WindowKit::ColourAttr(int fg, int bg) {
  return static_cast<uint8_t>(fg + 16 * bg);
}

std::string WindowKit::RepeatChar(int count, uint8_t ch) {
  // A negative count would become a huge size_t in the cast below.
  if (count <= 0) return {};
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}

void WindowKit::PutTextAttr(int column, int row, uint8_t attr,
                            std::string_view text) {
  if (text.size() > kScreenColumns) text = text.substr(0, kScreenColumns);
  // Screen order: cell index from (1,1); column 0 is the row above's last.
  int index = (row - 1) * kScreenColumns + (column - 1);
  auto& cells = screen().cells();
  for (char c : text) {
    // The index advances even for dropped cells, so the rest of the text keeps its place: at
    // column 0 of row 1 the first character has index -1 and is lost, and the second lands in
    // (1,1).
    if (index >= 0 && index < static_cast<int>(cells.size())) {
      cells[static_cast<std::size_t>(index)] = {static_cast<uint8_t>(c), attr};
    }
    ++index;
  }
  console_.terminal().ScreenChanged(screen());
}

void WindowKit::PutText(int column, int row, int fg, int bg,
                        std::string_view text) {
  PutTextAttr(column, row, ColourAttr(fg, bg), text);
}

void WindowKit::PutCentred(int row, int fg, int bg, std::string_view text) {
  if (text.size() > kScreenColumns) text = text.substr(0, kScreenColumns);
  // Ten characters start at column 35 and end at 44.
  PutText(40 - static_cast<int>(text.size()) / 2, row, fg, bg, text);
}

void WindowKit::FillArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  const std::string blanks = RepeatChar(x2 - x1 + 1, ' ');
  for (int row = y1; row <= y2; ++row) PutText(x1, row, fg, bg, blanks);
}

// Needs x2 greater than x1, as both corners are always written. An x2 past column 80 would wrap
// the lines onto the next row.
void WindowKit::DrawBox(int x1, int y1, int x2, int y2, int fg, int bg,
                        int style) {
  const BorderChars b = Border(style);
  const uint8_t attr = ColourAttr(fg, bg);
  std::string line(1, static_cast<char>(b.top_left));
  line += RepeatChar(x2 - x1 - 1, b.horizontal);
  line += static_cast<char>(b.top_right);
  PutTextAttr(x1, y1, attr, line);
  const std::string vertical(1, static_cast<char>(b.vertical));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    PutTextAttr(x1, row, attr, vertical);
    PutTextAttr(x2, row, attr, vertical);
  }
  line.assign(1, static_cast<char>(b.bottom_left));
  line += RepeatChar(x2 - x1 - 1, b.horizontal);
  line += static_cast<char>(b.bottom_right);
  PutTextAttr(x1, y2, attr, line);
}

void WindowKit::DrawFilledBox(int x1, int y1, int x2, int y2, int fg, int bg,
                              int style) {
  DrawBox(x1, y1, x2, y2, fg, bg, style);
  // The fill stays inside the border and needs at least one inner cell each way.
  if (x2 - x1 >= 2 && y2 - y1 >= 2) {
    FillArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
  }
}

void WindowKit::GrowFilledBox(int x1, int y1, int x2, int y2, int fg, int bg,
                              int style) {
  // Boxes grow from a small box at the centre, one row a side per step and
  // as many columns as make width and height arrive together.
  const int mid_x = (x1 + x2) / 2;
  const int mid_y = (y1 + y2) / 2;
  const int rows_to_go = std::max(mid_y - y1, y2 - mid_y);
  const int cols_to_go = std::max(mid_x - x1, x2 - mid_x);
  // Enough steps that a side moves at most one row and two columns at a time. For (10,5) to
  // (50,15), 5 rows and 20 columns to go give 10 steps.
  const int steps = std::max(1, std::max(rows_to_go, (cols_to_go + 1) / 2));
  for (int step = 1; step < steps; ++step) {
    // Rounded up, so the first step already grows: 20 columns in 10 steps give dx 2, and 5 rows
    // give dy 1.
    const int dx = (cols_to_go * step + steps - 1) / steps;
    const int dy = (rows_to_go * step + steps - 1) / steps;
    // The centre is rounded down, so the sides can differ by one; the clamps stop the shorter one
    // at its final edge.
    const int bx1 = std::max(x1, mid_x - dx);
    const int bx2 = std::min(x2, mid_x + dx);
    const int by1 = std::max(y1, mid_y - dy);
    const int by2 = std::min(y2, mid_y + dy);
    DrawFilledBox(bx1, by1, bx2, by2, fg, bg, style);
    console_.terminal().AnimationStep(screen());
  }
  // The exact box is drawn last, without an animation step; a tiny box skips the loop and appears
  // at once.
  DrawFilledBox(x1, y1, x2, y2, fg, bg, style);
}

void WindowKit::OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg,
                           int style) {
  // No window is ever closed, so what it covers is not kept.
  GrowFilledBox(x1, y1, x2, y2, fg, bg, style);
}

// A snapshot by value, which EditField uses to put back position and shape.
WindowKit::CursorInfo WindowKit::ReadCursor() const {
  const TextScreen& s = console_.screen();
  return {s.cursor_column(), s.cursor_row(), s.cursor_shape()};
}

void WindowKit::SetCursorShape(int top, int bottom) {
  screen().set_cursor_shape(
      {static_cast<uint8_t>(top & 0x0F), static_cast<uint8_t>(bottom & 0x0F)});
  console_.terminal().ScreenChanged(screen());
}

// The colour display's cursor shapes (scan lines 0 to 7 of a cell).
void WindowKit::BlockCursor() { SetCursorShape(4, 7); }

void WindowKit::LineCursor() { SetCursorShape(6, 7); }

bool KeyReaderKeeps(uint8_t s) {
  return s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
         (s >= 44 && s <= 50) || (s >= 59 && s <= 68) || (s >= 71 && s <= 73) ||
         s == 75 || s == 77 || (s >= 79 && s <= 140);
}

KeyEvent WindowKit::ReadKey() {
  for (;;) {
    const KeyEvent key = console_.ReadKey();
    // Only extended keys are filtered; ordinary and mouse codes with the same numbers pass. A
    // dropped key never reaches the field editor, so it sounds no error tone.
    if (key.kind == KeyEvent::Kind::kScan && !KeyReaderKeeps(key.value)) {
      continue;
    }
    return key;
  }
}

}  // namespace trwk
