#ifndef TARNOWICK_WIN_WIN_CONSOLE_SCREEN_H_
#define TARNOWICK_WIN_WIN_CONSOLE_SCREEN_H_

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text_screen.h"

namespace trwk {

using ConsoleCells = std::array<CHAR_INFO, kScreenColumns * kScreenRows>;

// The screen as console cells: each code page 437 byte as its Unicode
// glyph, the attribute's 16 foreground and 8 background colours as the
// console's own bits (which are the PC's). The console cannot blink, so a
// blinking cell shows steady, on its dark background as a PC in blink mode
// shows it between blinks.
void ConsoleCellsFromScreen(const TextScreen& screen, ConsoleCells* cells);

// The console's cursor size (percent of the cell) for a PC cursor shape;
// 0 when the shape hides the cursor.
DWORD ConsoleCursorPercent(CursorShape shape);

// Shows the text screen in a console screen buffer, at the top left of the
// console window, and keeps the console's own state to give back: modes,
// code pages, cursor and text colour, restored on every way out (the end,
// a fault, Ctrl-Break, the window closed). One at a time.
class ConsoleScreen {
 public:
  explicit ConsoleScreen(HANDLE out);
  ~ConsoleScreen();
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  // Shows the screen if it changed since it was last shown.
  void Show(const TextScreen& screen);
  // Whether enough time went by since the last frame to draw another.
  bool FrameDue() const;
  // The window may have moved or changed size: draw everything again.
  void Invalidate() { shown_ = false; }

  // The last screen stays, the console's state comes back, then `trailer`
  // is written where the screen's cursor is, in that cell's colours.
  void Finish(const TextScreen& screen, std::string_view trailer);

  // Puts back the console's state. Idempotent; safe from the console's
  // control handler thread.
  static void Restore();

 private:
  static constexpr ULONGLONG kFrameIntervalMs = 33;  // 30 frames a second

  HANDLE out_;
  ConsoleCells cells_{};
  bool shown_ = false;
  TextScreen last_;
  ULONGLONG last_frame_ms_ = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_CONSOLE_SCREEN_H_
