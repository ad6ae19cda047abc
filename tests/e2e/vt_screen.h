#ifndef TARNOWICK_TESTS_E2E_VT_SCREEN_H_
#define TARNOWICK_TESTS_E2E_VT_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace trwk::e2e {

// One cell of the emulated terminal.
struct VtCell {
  char32_t ch = ' ';  // the glyph; a blank for an empty cell
  int fg = -1;        // ANSI colour index; -1 the default foreground
  int bg = -1;        // -1 the default background
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  // The PC attribute byte these colours show: foreground 0-15 (bold or an
  // ANSI bright colour gives the bright half), background 0-7, bit 7 for
  // blink. The terminal's default colours count as light grey on black.
  // -1 for a colour the PC does not have.
  int DosAttr() const;
};

// A terminal of rows x columns emulated by libvterm (an xterm-like
// terminal with UTF-8): feed it the bytes a program writes and read back
// what a person would see.
class VtScreen {
 public:
  enum class Mouse { kNone, kClick, kDrag, kMove };

  VtScreen(int rows, int columns);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Bytes the terminal answers with (replies to queries), taken once.
  std::string TakeReplies();

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Cells and texts are addressed 1-based, column first, as on the PC.
  VtCell At(int column, int row) const;
  // `count` cells from (column, row) as UTF-8.
  std::string Text(int column, int row, int count) const;
  std::string RowText(int row) const;
  // Whether `text` stands anywhere on the screen.
  bool Contains(std::string_view text) const;
  // The whole screen as text, one line per row: for failure messages.
  std::string Dump() const;

  // What the terminal's control sequences have set, besides the cells.
  struct Modes {
    int cursor_column = 1;
    int cursor_row = 1;
    bool cursor_visible = true;
    bool cursor_blinks = false;
    int cursor_shape = 1;  // libvterm's numbers: 1 block, 2 underline, 3 bar
    Mouse mouse = Mouse::kNone;
    bool alternate_screen = false;
    int bells = 0;
  };
  const Modes& modes() const { return modes_; }
  int cursor_column() const { return modes_.cursor_column; }
  int cursor_row() const { return modes_.cursor_row; }

  // The attributes that text written now would get.
  VtCell Pen() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  Modes modes_;
};

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_VT_SCREEN_H_
