#include "tty/presenter.h"

#include <algorithm>

#include "base/colours.h"
#include "base/cp437.h"
#include "tty/glyphs.h"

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
  line_drawing_ = -1;
}

std::string Presenter::TooSmallNote(int rows, int columns) {
  std::string size;
  AppendNumber(columns, &size);
  size += 'x';
  AppendNumber(rows, &size);
  std::string note = " Tarnowick needs 80x25; this terminal is " + size + ' ';
  // A narrow terminal gets the short form whole rather than the long one cut.
  if (static_cast<int>(note.size()) > columns) {
    note = " Tarnowick needs 80x25, not " + size + ' ';
  }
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

void Presenter::LineDrawingOff(std::string* out) {
  if (options_.utf8 || line_drawing_ == 0) return;
  out->append(options_.line_drawing_off);
  line_drawing_ = 0;
}

void Presenter::AppendGlyph(uint8_t ch, std::string* out) {
  if (options_.utf8) {
    out->append(Cp437Utf8(ch));
    return;
  }
  const char key = LineDrawingKey(ch);
  const char drawn =
      key != 0 ? options_.line_drawing[static_cast<uint8_t>(key)] : '\0';
  if (drawn == '\0') {
    LineDrawingOff(out);
    out->push_back(AsciiStandIn(ch));
    return;
  }
  if (line_drawing_ != 1) {
    out->append(options_.line_drawing_on);
    line_drawing_ = 1;
  }
  out->push_back(drawn);
}

void Presenter::EmitCell(const TextScreen& screen, int row, int column,
                         std::string* out) {
  HideCursorWhileDrawing(out);
  const int term_row = row - top_;
  const int term_column = column - left_;
  const ScreenCell& cell = screen.At(column, row);
  if (cursor_row_ == term_row && term_column > cursor_column_ &&
      term_column - cursor_column_ <= 4) {
    // A short run of unchanged cells in the current colours is cheaper to
    // write again than to jump over.
    bool same_pen = true;
    for (int c = cursor_column_; c < term_column; ++c) {
      same_pen = same_pen && screen.At(c + left_, row).attr == pen_;
    }
    if (same_pen) {
      for (int c = cursor_column_; c < term_column; ++c) {
        AppendGlyph(screen.At(c + left_, row).ch, out);
      }
      cursor_column_ = term_column;
    }
  }
  MoveTo(term_row, term_column, out);
  SetPen(cell.attr, out);
  AppendGlyph(cell.ch, out);
  shown_.At(column, row) = cell;
  if (term_column >= term_columns_) {
    cursor_row_ = 0;  // the terminal's wrap state varies: move before use
  } else {
    ++cursor_column_;
  }
}

void Presenter::DrawNote(int row, std::string* out) {
  HideCursorWhileDrawing(out);
  LineDrawingOff(out);
  std::string note = TooSmallNote(term_rows_, term_columns_);
  const auto width = static_cast<std::size_t>(std::min(term_columns_, 80));
  note.resize(width, ' ');
  MoveTo(row, 1, out);
  SetPen(kNoteAttr, out);
  out->append(note);
  cursor_row_ = 0;
}

Presenter::View Presenter::Fit() const {
  View view{std::min(kScreenRows, term_rows_),
            std::min(kScreenColumns, term_columns_), 0};
  if ((term_rows_ < kScreenRows || term_columns_ < kScreenColumns) &&
      term_rows_ > 1) {
    if (term_rows_ > kScreenRows) {
      view.note_row = kScreenRows + 1;
    } else {
      view.note_row = term_rows_;
      view.rows = term_rows_ - 1;
    }
  }
  return view;
}

namespace {
// How many of the screen's rows (or columns) lie before a view of `size` of
// them that takes in `at` (1-based) and is as near the top left as it can
// be: the picture stays where a person expects it unless the cursor would
// leave the terminal.
int ViewStart(int size, int at, int whole) {
  return std::clamp(at - size, 0, whole - size);
}
}  // namespace

void Presenter::Follow(const TextScreen& screen, const View& view) {
  // A hidden cursor asks for nothing: the view goes back to the top left,
  // where a terminal large enough shows the screen.
  const CursorShape shape = screen.cursor_shape();
  int top = 0;
  int left = 0;
  if (!(shape.top == 0 && shape.bottom == 0)) {
    top = ViewStart(view.rows, std::clamp(screen.cursor_row(), 1, kScreenRows),
                    kScreenRows);
    left = ViewStart(view.columns,
                     std::clamp(screen.cursor_column(), 1, kScreenColumns),
                     kScreenColumns);
  }
  if (top == top_ && left == left_) return;
  top_ = top;
  left_ = left;
  // Every cell of the view is written over where it stands: a clear would
  // push the frame into the terminal's scrollback at every move.
  repaint_ = true;
}

void Presenter::Render(const TextScreen& screen, std::string* out) {
  const View view = Fit();
  Follow(screen, view);
  Draw(screen, view, out);
}

void Presenter::Draw(const TextScreen& screen, const View& view,
                     std::string* out) {
  const bool full = !valid_ || repaint_;
  if (!valid_) {
    // Reset first, so that the cleared terminal is in its own colours
    // outside the 80x25 picture.
    out->append("\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
    pen_ = -1;
    cursor_visible_ = 0;
    cursor_row_ = 1;
    cursor_column_ = 1;
  }
  repaint_ = false;
  for (int row = top_ + 1; row <= top_ + view.rows; ++row) {
    for (int column = left_ + 1; column <= left_ + view.columns; ++column) {
      if (full || screen.At(column, row) != shown_.At(column, row)) {
        EmitCell(screen, row, column, out);
      }
    }
  }
  if (full && view.note_row > 0) DrawNote(view.note_row, out);
  valid_ = true;

  const int row = screen.cursor_row() - top_;
  const int column = screen.cursor_column() - left_;
  const CursorShape shape = screen.cursor_shape();
  const bool visible = !(shape.top == 0 && shape.bottom == 0) && row >= 1 &&
                       row <= view.rows && column >= 1 &&
                       column <= view.columns;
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

int Presenter::EndRow(const TextScreen& screen) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const ScreenCell& cell = screen.At(column, kScreenRows);
    // Blank whatever its colours: what the shell writes there covers no
    // character of the screen.
    if (cell.ch != ' ' && cell.ch != 0 && cell.ch != 0xFF) {
      return kScreenRows + 1;
    }
  }
  return kScreenRows;
}

Presenter::ParkPlace Presenter::Park(const TextScreen& screen) const {
  if (Fit().rows == kScreenRows) {
    const int end_row = EndRow(screen);
    if (end_row <= term_rows_) return {end_row, false};
  }
  return {term_rows_, true};
}

void Presenter::RenderRestore(const TextScreen& screen, std::string* out) {
  const View view = Fit();
  const int end_row = EndRow(screen);
  if (view.rows == kScreenRows) {
    // Every row in view: the screen stays where it is.
    if (left_ != 0) {
      left_ = 0;
      valid_ = false;
      Draw(screen, view, out);
    }
    LineDrawingOff(out);
    out->append("\x1b[0m");
    pen_ = -1;
    if (view.note_row > 0) {
      MoveTo(view.note_row, 1, out);
      out->append("\x1b[2K");
    }
    if (end_row <= term_rows_) {
      MoveTo(end_row, 1, out);
    } else {
      MoveTo(term_rows_, 1, out);
      out->append("\r\n");  // the top row goes into the scrollback
      cursor_row_ = 0;
    }
  } else {
    // The screen whole, row after row, written over the view from the
    // terminal's top left: the rows that do not fit scroll into the
    // scrollback once, and nothing of the frames before goes there.
    out->append("\x1b[0m\x1b[?25l\x1b[H");
    pen_ = -1;
    const int columns = std::min(kScreenColumns, term_columns_);
    for (int row = 1; row < end_row; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const ScreenCell& cell = screen.At(column, row);
        SetPen(cell.attr, out);
        AppendGlyph(cell.ch, out);
      }
      LineDrawingOff(out);
      out->append("\x1b[0m");
      // The rest of a wider terminal's row (the note stood there); a row
      // of exactly the screen's width waits at its last cell, which an
      // erase would take.
      if (term_columns_ > columns) out->append("\x1b[K");
      out->append("\r\n");
      pen_ = -1;
    }
    // The rows below the last one written (the note's among them).
    out->append("\x1b[J");
    valid_ = false;
    cursor_row_ = 0;
  }
  if (cursor_style_ >= 0) {
    out->append("\x1b[0 q");  // the terminal's own cursor shape
    cursor_style_ = -1;
  }
  out->append("\x1b[?25h");
  cursor_visible_ = 1;
}

void Presenter::RenderTeletype(std::string_view text, std::string* out) {
  LineDrawingOff(out);
  out->append("\x1b[0m");
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\r' || byte == '\n') {
      out->push_back(c);
    } else {
      AppendGlyph(byte, out);
    }
  }
  LineDrawingOff(out);
  out->append("\x1b[0m");
  pen_ = -1;
  cursor_row_ = 0;
}

}  // namespace trwk
