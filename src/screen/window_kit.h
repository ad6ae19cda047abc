#ifndef TARNOWICK_SCREEN_WINDOW_KIT_H_
#define TARNOWICK_SCREEN_WINDOW_KIT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/key_event.h"
#include "base/text_screen.h"
#include "screen/console.h"

namespace trwk {

// Border styles of the boxes, by their lines (code page 437 box drawing).
inline constexpr int kBorderSingle = 1;
inline constexpr int kBorderDouble = 2;
inline constexpr int kBorderDoubleVertical = 3;    // single across, double down
inline constexpr int kBorderDoubleHorizontal = 4;  // double across, single down

// The text-window kit: direct writes into the TextScreen at given positions
// in given colours (no cursor move, no scroll, CurrentAttr untouched), boxes,
// the cursor's shape, and the key reader.
class WindowKit {
 public:
  explicit WindowKit(Console& console);

  static uint8_t ColourAttr(int fg, int bg);
  static std::string RepeatChar(int count, uint8_t ch);

  // Texts are cut to 80 characters and run on at column 1 of the next row;
  // column 0 is the last cell of the row above; cells before (1,1) and after
  // (80,25) are dropped.
  void PutText(int column, int row, int fg, int bg, std::string_view text);
  void PutTextAttr(int column, int row, uint8_t attr, std::string_view text);
  void PutCentred(int row, int fg, int bg, std::string_view text);

  void FillArea(int x1, int y1, int x2, int y2, int fg, int bg);
  void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void DrawFilledBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void GrowFilledBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);

  struct CursorInfo {
    int column;
    int row;
    CursorShape shape;
  };
  CursorInfo ReadCursor() const;
  void SetCursorShape(int top, int bottom);
  void BlockCursor();
  void LineCursor();

  // Waits for a key or mouse action through the console's key reader;
  // extended keys that the PC's key reader drops (KeyReaderKeeps) are
  // skipped and the next key awaited.
  KeyEvent ReadKey();

  Console& console() { return console_; }

 private:
  TextScreen& screen() { return console_.screen(); }

  Console& console_;
};

// Whether the PC's key reader gives the extended key with this scan code;
// it drops the others, among them Ctrl-@ (3) and the Ctrl and Alt cursor
// and editing keys (141 to 166).
bool KeyReaderKeeps(uint8_t scan_code);

}  // namespace trwk

#endif  // TARNOWICK_SCREEN_WINDOW_KIT_H_
