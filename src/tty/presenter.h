#ifndef TARNOWICK_TTY_PRESENTER_H_
#define TARNOWICK_TTY_PRESENTER_H_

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
};

// Turns the text screen into the bytes that show it on an ANSI terminal.
// It keeps what the terminal shows and sends only the cells that differ,
// with only the colour changes they need; code page 437 bytes become their
// Unicode glyphs (UTF-8). The 80x25 screen is drawn from the terminal's top
// left corner; a terminal smaller than that shows the part that fits and a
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
  // screen left in view: colours reset, the cursor in the terminal's own
  // shape, shown at the place the model has it.
  void RenderRestore(const TextScreen& screen, std::string* out);

  // Appends `text` as the PC writes text to standard output: from the
  // cursor, each character in the colours of the cell it lands on; CR and
  // LF move the cursor. Colours are reset after it.
  void RenderTeletype(const TextScreen& screen, std::string_view text,
                      std::string* out);

  // The note shown on a terminal smaller than 80x25.
  static std::string TooSmallNote(int rows, int columns);

 private:
  void EmitCell(const TextScreen& screen, int row, int column,
                std::string* out);
  void MoveTo(int row, int column, std::string* out);
  void SetPen(uint8_t attr, std::string* out);
  void HideCursorWhileDrawing(std::string* out);
  void DrawNote(int row, std::string* out);

  PresenterOptions options_;
  int term_rows_ = kScreenRows;
  int term_columns_ = kScreenColumns;

  TextScreen shown_;  // what the terminal shows, where valid_
  bool valid_ = false;
  int pen_ = -1;        // attribute the terminal draws with; -1 unknown
  int cursor_row_ = 0;  // where the terminal's cursor is; 0 unknown
  int cursor_column_ = 0;
  int cursor_visible_ = -1;  // -1 unknown
  int cursor_style_ = -1;    // DECSCUSR style sent; -1 none yet
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_PRESENTER_H_
