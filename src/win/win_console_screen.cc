/*
 * Draws a TextScreen into the console window and gives the console's earlier state back
 * afterwards. The constructor stores that state in file-wide variables, because the static Restore
 * must reach it without an object, and saved_mutex guards them across threads. Show compares the
 * screen with last_, its copy of what it last drew, and skips the cells, or all the work, when
 * they are the same. Finish forces a full draw, restores the console and then writes the trailer.
 */
#include "win/win_console_screen.h"

#include <atomic>
#include <mutex>
#include <string>

#include "base/cp437.h"

namespace trwk {

namespace {

// What the console had before the program took it.
struct SavedConsole {
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD out_mode = 0;
  UINT output_code_page = 0;
  UINT input_code_page = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 0x07;
};

std::mutex saved_mutex;
SavedConsole saved;
bool saved_valid = false;  // guarded by saved_mutex

}  // namespace

void ConsoleCellsFromScreen(const TextScreen& screen, ConsoleCells* cells) {
  for (std::size_t i = 0; i < cells->size(); ++i) {
    const ScreenCell& cell = screen.cells()[i];
    (*cells)[i].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.ch));
    (*cells)[i].Attributes = static_cast<WORD>(cell.attr & 0x7F);
  }
}

DWORD ConsoleCursorPercent(CursorShape shape) {
  if (shape.top == 0 && shape.bottom == 0) return 0;
  if (shape.top > shape.bottom) return 100;
  // A cell of the PC's colour text mode is 8 scan lines high.
  const int lines = shape.bottom - shape.top + 1;
  const int percent = lines >= 8 ? 100 : lines * 100 / 8;
  return static_cast<DWORD>(percent < 1 ? 1 : percent);
}

ConsoleScreen::ConsoleScreen(HANDLE out) : out_(out) {
  std::lock_guard<std::mutex> lock(saved_mutex);
  saved.out = out;
  GetConsoleMode(out, &saved.out_mode);
  saved.output_code_page = GetConsoleOutputCP();
  saved.input_code_page = GetConsoleCP();
  GetConsoleCursorInfo(out, &saved.cursor);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info))
    saved.attributes = info.wAttributes;
  saved_valid = true;
}

ConsoleScreen::~ConsoleScreen() { Restore(); }

void ConsoleScreen::Restore() {
  std::lock_guard<std::mutex> lock(saved_mutex);
  if (!saved_valid) return;
  // Cleared under the lock, so a later call, such as the destructor's after Finish, does not undo
  // what was set since.
  saved_valid = false;
  SetConsoleMode(saved.out, saved.out_mode);
  if (saved.output_code_page != 0) SetConsoleOutputCP(saved.output_code_page);
  if (saved.input_code_page != 0) SetConsoleCP(saved.input_code_page);
  SetConsoleCursorInfo(saved.out, &saved.cursor);
  SetConsoleTextAttribute(saved.out, saved.attributes);
}

bool ConsoleScreen::FrameDue() const {
  return GetTickCount64() - last_frame_ms_ >= kFrameIntervalMs;
}

void ConsoleScreen::Show(const TextScreen& screen) {
  // Taken before the comparison, so an unchanged screen also starts a new frame interval.
  last_frame_ms_ = GetTickCount64();
  const bool same_cells = shown_ && screen.cells() == last_.cells();
  const bool same_cursor = shown_ &&
                           screen.cursor_column() == last_.cursor_column() &&
                           screen.cursor_row() == last_.cursor_row() &&
                           screen.cursor_shape() == last_.cursor_shape();
  if (same_cells && same_cursor) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Leaves last_ and shown_ as they were, so the next Show tries again.
  if (!GetConsoleScreenBufferInfo(out_, &info)) return;
  // The buffer can be larger than the window, so positions are offset by the window's corner: with
  // top at 100, screen row 1 lands on buffer row 100.
  const SHORT left = info.srWindow.Left;
  const SHORT top = info.srWindow.Top;
  if (!same_cells) {
    ConsoleCellsFromScreen(screen, &cells_);
    SMALL_RECT region{left, top, static_cast<SHORT>(left + kScreenColumns - 1),
                      static_cast<SHORT>(top + kScreenRows - 1)};
    WriteConsoleOutputW(out_, cells_.data(), {kScreenColumns, kScreenRows},
                        {0, 0}, &region);
  }
  const DWORD percent = ConsoleCursorPercent(screen.cursor_shape());
  // The console accepts only sizes 1 to 100, so a hidden cursor passes 1 and is made invisible.
  CONSOLE_CURSOR_INFO cursor{percent == 0 ? 1 : percent, percent != 0};
  SetConsoleCursorInfo(out_, &cursor);
  if (TextScreen::OnScreen(screen.cursor_column(), screen.cursor_row())) {
    SetConsoleCursorPosition(
        out_, {static_cast<SHORT>(left + screen.cursor_column() - 1),
               static_cast<SHORT>(top + screen.cursor_row() - 1)});
  }
  last_ = screen;
  shown_ = true;
}

void ConsoleScreen::Finish(const TextScreen& screen, std::string_view trailer) {
  shown_ = false;
  Show(screen);
  Restore();
  if (trailer.empty()) return;
  const int column = screen.cursor_column();
  const int row = screen.cursor_row();
  const WORD colours =
      TextScreen::OnScreen(column, row)
          ? static_cast<WORD>(screen.At(column, row).attr & 0x7F)
          : WORD{0x07};
  // Read after Restore, so these are the console's own colours, put back once the trailer is out.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out_, &info);
  SetConsoleTextAttribute(out_, colours);
  std::wstring text;
  for (char c : trailer) {
    const auto byte = static_cast<uint8_t>(c);
    // Carriage return and line feed keep their control meaning; other bytes go through the same
    // conversion as the screen's cells.
    text.push_back(byte == '\r' || byte == '\n'
                       ? static_cast<wchar_t>(byte)
                       : static_cast<wchar_t>(Cp437ToUnicode(byte)));
  }
  DWORD written = 0;
  WriteConsoleW(out_, text.data(), static_cast<DWORD>(text.size()), &written,
                nullptr);
  SetConsoleTextAttribute(out_, info.wAttributes);
}

}  // namespace trwk
