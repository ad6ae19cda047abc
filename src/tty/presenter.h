#ifndef TARNOWICK_TTY_PRESENTER_H_
#define TARNOWICK_TTY_PRESENTER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_screen.h"

namespace trwk {

// What the terminal can show beyond plain ECMA-48 text and colours.
struct PresenterOptions {
  // Bright foregrounds as the terminal's own bright colours (SGR 90-97);
  // where it has only eight colours, as bold.
  bool bright_colours = true;
  // The cursor's shape through DECSCUSR (block or underline).
  bool cursor_shapes = true;
  // The terminal's character set is UTF-8: code page 437 glyphs go as their
  // Unicode characters. Otherwise nothing above ASCII is sent: lines and
  // blocks go through the terminal's line-drawing set where it has one
  // (terminfo smacs, rmacs, acsc), plain ASCII stands in for the rest.
  bool utf8 = true;
  std::string line_drawing_on;
  std::string line_drawing_off;
  // For each VT100 line-drawing key, what the terminal takes in its place;
  // 0 where it has none.
  std::array<char, 128> line_drawing{};
};

// Turns the text screen into the bytes that show it on an ANSI terminal.
// It keeps what the terminal shows and sends only the cells that differ,
// with only the colour changes they need; code page 437 bytes become their
// Unicode glyphs (UTF-8) or, on other terminals, line drawing and ASCII.
// The 80x25 screen is drawn from the terminal's top left corner. A terminal
// smaller than that shows, while the cursor is shown, the part around it
// (the view follows it, so the question asked or the field typed into is
// always in sight), else the top left part; and, on a row of its own, a
// note saying what is missing.
class Presenter {
 public:
  explicit Presenter(PresenterOptions options = {});

  // The terminal's size in cells. Everything is drawn afresh after it.
  void SetTerminalSize(int rows, int columns);

  // Forgets what the terminal shows: the next Render clears it and draws
  // every cell (after a resize, a resume, or anything else that may have
  // written to the terminal behind our back).
  void Invalidate();

  // Appends the bytes that bring the terminal from what it shows to
  // `screen`: cells, cursor place and cursor shape. Appends nothing when
  // the terminal already shows it.
  void Render(const TextScreen& screen, std::string* out);

  // Appends the bytes that hand the terminal back to the shell with the
  // last screen left whole: colours reset, the cursor in the terminal's own
  // shape, shown at the end place, where what the shell writes next cannot
  // cover anything of the screen. The end place is the start of row 25
  // when that row holds no character (only blanks, in whatever colours),
  // else the start of the row below the screen
  // (a terminal of 25 rows scrolls up one row for it). A terminal smaller
  // than the screen gets the whole screen again, row after row, from the
  // top: what does not fit goes into its scrollback, the size note goes,
  // and the end place follows the last row written.
  void RenderRestore(const TextScreen& screen, std::string* out);

  // Appends `text` (the trailer of a run) at the end place, in the
  // terminal's own colours; CR and LF move the cursor.
  void RenderTeletype(std::string_view text, std::string* out);

  // The model's row that the end place is at or, when it is below the
  // screen, 26.
  static int EndRow(const TextScreen& screen);

  // Where the cursor goes when the terminal is handed to the shell in the
  // middle of a run (a stop, a signal that ends the process), with
  // `screen` as it is shown: the start of the terminal's `row`, then a line
  // end when `line_end` (the terminal scrolls up one row). That is the end
  // place when every row of the screen is in view, else the row below the
  // terminal's last, so that what the shell writes next covers nothing.
  struct ParkPlace {
    int row;
    bool line_end;
  };
  ParkPlace Park(const TextScreen& screen) const;

  // The note shown on a terminal smaller than 80x25.
  static std::string TooSmallNote(int rows, int columns);

 private:
  // The part of the screen the terminal shows: its rows and columns, and
  // the note's row on the terminal (0: no note).
  struct View {
    int rows;
    int columns;
    int note_row;
  };
  View Fit() const;
  // Moves the view, when need be, so that the cursor is in it.
  void Follow(const TextScreen& screen, const View& view);
  // Render's drawing, with the view where it is.
  void Draw(const TextScreen& screen, const View& view, std::string* out);
  void EmitCell(const TextScreen& screen, int row, int column,
                std::string* out);
  void AppendGlyph(uint8_t ch, std::string* out);
  void LineDrawingOff(std::string* out);
  void MoveTo(int row, int column, std::string* out);
  void SetPen(uint8_t attr, std::string* out);
  void HideCursorWhileDrawing(std::string* out);
  void DrawNote(int row, std::string* out);

  PresenterOptions options_;
  int term_rows_ = kScreenRows;
  int term_columns_ = kScreenColumns;
  int top_ = 0;            // the screen's rows above the view
  int left_ = 0;           // the screen's columns left of the view
  int line_drawing_ = -1;  // whether the line-drawing set is on; -1 unknown

  TextScreen shown_;  // what the terminal shows, where valid_
  bool valid_ = false;
  bool repaint_ = false;  // every cell of the view to be sent again
  int pen_ = -1;          // attribute the terminal draws with; -1 unknown
  int cursor_row_ = 0;    // where the terminal's cursor is; 0 unknown
  int cursor_column_ = 0;
  int cursor_visible_ = -1;  // -1 unknown
  int cursor_style_ = -1;    // DECSCUSR style sent; -1 none yet
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_PRESENTER_H_
