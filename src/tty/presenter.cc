#include "tty/presenter.h"

#include <algorithm>

#include "base/colours.h"
#include "base/cp437.h"

namespace trwk {

namespace {

// Black on light grey: stands out on any of the program's screens.
constexpr uint8_t kNoteAttr = 0x70;

// Block for a cursor of three scan lines or more, else underline; both
// blink, as the PC's hardware cursor does.
constexpr int kBlinkingBlock = 1;
constexpr int kBlinkingUnderline = 3;

void AppendNumber(int n, std::string* out) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out->push_back(digits[--len]);
}

int Foreground(uint8_t attr) { return attr & 0x0F; }
int Background(uint8_t attr) { return (attr >> 4) & 0x07; }
bool Blinks(uint8_t attr) { return (attr & 0x80) != 0; }

}  // namespace

Presenter::Presenter(PresenterOptions options) : options_(options) {}

void Presenter::SetTerminalSize(int rows, int columns) {
  term_rows_ = std::max(rows, 1);
  term_columns_ = std::max(columns, 1);
  Invalidate();
}

void Presenter::Invalidate() {
  valid_ = false;
  pen_ = -1;
  cursor_row_ = 0;
  cursor_visible_ = -1;
}

std::string Presenter::TooSmallNote(int rows, int columns) {
  std::string note = " Tarnowick needs 80x25; this terminal is ";
  AppendNumber(columns, &note);
  note += 'x';
  AppendNumber(rows, &note);
  note += ' ';
  return note;
}

void Presenter::MoveTo(int row, int column, std::string* out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out->append("\x1b[");
  AppendNumber(row, out);
  if (column != 1) {
    out->push_back(';');
    AppendNumber(column, out);
  }
  out->push_back('H');
  cursor_row_ = row;
  cursor_column_ = column;
}

void Presenter::SetPen(uint8_t attr, std::string* out) {
  if (pen_ == attr) return;
  bool first = true;
  auto param = [&](int n) {
    if (!first) out->push_back(';');
    AppendNumber(n, out);
    first = false;
  };
  const int fg = Foreground(attr);
  const int bg = Background(attr);
  out->append("\x1b[");
  if (pen_ < 0) {
    // From an unknown pen: reset, then everything that differs from it.
    param(0);
    if (Blinks(attr)) param(5);
    if (options_.bright_colours) {
      param(fg < 8 ? 30 + kAnsiColourOrder[fg] : 90 + kAnsiColourOrder[fg - 8]);
    } else {
      if (fg >= 8) param(1);
      param(30 + kAnsiColourOrder[fg & 7]);
    }
    param(40 + kAnsiColourOrder[bg]);
  } else {
    const auto old = static_cast<uint8_t>(pen_);
    const int old_fg = Foreground(old);
    if (Blinks(attr) != Blinks(old)) param(Blinks(attr) ? 5 : 25);
    if (options_.bright_colours) {
      if (fg != old_fg) {
        param(fg < 8 ? 30 + kAnsiColourOrder[fg]
                     : 90 + kAnsiColourOrder[fg - 8]);
      }
    } else {
      if ((fg >= 8) != (old_fg >= 8)) param(fg >= 8 ? 1 : 22);
      if ((fg & 7) != (old_fg & 7)) param(30 + kAnsiColourOrder[fg & 7]);
    }
    if (bg != Background(old)) param(40 + kAnsiColourOrder[bg]);
  }
  out->push_back('m');
  pen_ = attr;
}

void Presenter::HideCursorWhileDrawing(std::string* out) {
  if (cursor_visible_ == 0) return;
  out->append("\x1b[?25l");
  cursor_visible_ = 0;
}

void Presenter::EmitCell(const TextScreen& screen, int row, int column,
                         std::string* out) {
  HideCursorWhileDrawing(out);
  const ScreenCell& cell = screen.At(column, row);
  if (cursor_row_ == row && column > cursor_column_ &&
      column - cursor_column_ <= 4) {
    // A short run of unchanged cells in the current colours is cheaper to
    // write again than to jump over.
    bool same_pen = true;
    for (int c = cursor_column_; c < column; ++c) {
      same_pen = same_pen && screen.At(c, row).attr == pen_;
    }
    if (same_pen) {
      for (int c = cursor_column_; c < column; ++c) {
        out->append(Cp437Utf8(screen.At(c, row).ch));
      }
      cursor_column_ = column;
    }
  }
  MoveTo(row, column, out);
  SetPen(cell.attr, out);
  out->append(Cp437Utf8(cell.ch));
  shown_.At(column, row) = cell;
  if (column >= term_columns_) {
    cursor_row_ = 0;  // the terminal's wrap state varies: move before use
  } else {
    ++cursor_column_;
  }
}

void Presenter::DrawNote(int row, std::string* out) {
  HideCursorWhileDrawing(out);
  std::string note = TooSmallNote(term_rows_, term_columns_);
  const auto width = static_cast<std::size_t>(std::min(term_columns_, 80));
  note.resize(width, ' ');
  MoveTo(row, 1, out);
  SetPen(kNoteAttr, out);
  out->append(note);
  cursor_row_ = 0;
}

void Presenter::Render(const TextScreen& screen, std::string* out) {
  int draw_rows = std::min(kScreenRows, term_rows_);
  const int draw_columns = std::min(kScreenColumns, term_columns_);
  int note_row = 0;
  if (term_rows_ < kScreenRows || term_columns_ < kScreenColumns) {
    if (term_rows_ > kScreenRows) {
      note_row = kScreenRows + 1;
    } else {
      note_row = term_rows_;
      draw_rows = term_rows_ - 1;
    }
  }

  const bool full = !valid_;
  if (full) {
    // Reset first, so that the cleared terminal is in its own colours
    // outside the 80x25 picture.
    out->append("\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
    pen_ = -1;
    cursor_visible_ = 0;
    cursor_row_ = 1;
    cursor_column_ = 1;
  }
  for (int row = 1; row <= draw_rows; ++row) {
    for (int column = 1; column <= draw_columns; ++column) {
      if (full || screen.At(column, row) != shown_.At(column, row)) {
        EmitCell(screen, row, column, out);
      }
    }
  }
  if (full && note_row > 0) DrawNote(note_row, out);
  valid_ = true;

  const int row = screen.cursor_row();
  const int column = screen.cursor_column();
  const CursorShape shape = screen.cursor_shape();
  const bool visible = !(shape.top == 0 && shape.bottom == 0) && row >= 1 &&
                       row <= draw_rows && column >= 1 &&
                       column <= draw_columns;
  if (!visible) {
    if (cursor_visible_ != 0) {
      out->append("\x1b[?25l");
      cursor_visible_ = 0;
    }
    return;
  }
  MoveTo(row, column, out);
  if (options_.cursor_shapes) {
    const int style =
        shape.bottom - shape.top >= 2 ? kBlinkingBlock : kBlinkingUnderline;
    if (style != cursor_style_) {
      out->append("\x1b[");
      AppendNumber(style, out);
      out->append(" q");
      cursor_style_ = style;
    }
  }
  if (cursor_visible_ != 1) {
    out->append("\x1b[?25h");
    cursor_visible_ = 1;
  }
}

void Presenter::RenderRestore(const TextScreen& screen, std::string* out) {
  out->append("\x1b[0m");
  pen_ = -1;
  if (cursor_style_ >= 0) {
    out->append("\x1b[0 q");  // the terminal's own cursor shape
    cursor_style_ = -1;
  }
  const int row = std::clamp(screen.cursor_row(), 1, term_rows_);
  const int column = std::clamp(screen.cursor_column(), 1, term_columns_);
  MoveTo(row, column, out);
  out->append("\x1b[?25h");
  cursor_visible_ = 1;
}

void Presenter::RenderTeletype(const TextScreen& screen, std::string_view text,
                               std::string* out) {
  int row = screen.cursor_row();
  int column = screen.cursor_column();
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case '\r':
        out->push_back('\r');
        column = 1;
        break;
      case '\n':
        out->push_back('\n');
        ++row;
        break;
      default: {
        const bool on_screen = TextScreen::OnScreen(column, row);
        SetPen(on_screen ? screen.At(column, row).attr : 0x07, out);
        out->append(Cp437Utf8(byte));
        if (++column > kScreenColumns) {
          column = 1;
          ++row;
        }
        break;
      }
    }
  }
  out->append("\x1b[0m");
  pen_ = -1;
  cursor_row_ = 0;
}

}  // namespace trwk
