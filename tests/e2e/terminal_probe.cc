// terminal_probe: drives the real terminal of host/ directly, so that the
// end-to-end tests can look at it through a pseudo-terminal without the rest
// of the program. It draws every byte in every attribute, then shows each
// key event it reads. Keys with a job: q ends (exit 0), p pauses 300 ms,
// s runs a long stream of progress updates, w redraws and then falls silent
// for two seconds, c changes the cursor's shape,
// b beeps, x throws (the way main handles a fault). Ctrl-C or the end of
// the input ends with "^C" and exit code 255.

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/key_event.h"
#include "base/text_screen.h"
#include "tty/create_terminal.h"

namespace {

using trwk::KeyEvent;
using trwk::TextScreen;

void Put(TextScreen& screen, int column, int row, uint8_t attr,
         const std::string& text) {
  for (char c : text) {
    if (!TextScreen::OnScreen(column, row)) return;
    screen.At(column++, row) = {static_cast<uint8_t>(c), attr};
  }
}

std::string Describe(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::kChar:
      return "char " + std::to_string(key.value);
    case KeyEvent::Kind::kScan:
      return "scan " + std::to_string(key.value);
    case KeyEvent::Kind::kMouse:
      return "mouse " + std::to_string(key.value);
    case KeyEvent::Kind::kBreak:
      return "break";
    case KeyEvent::Kind::kEndOfInput:
      return "end";
  }
  return "?";
}

int Run(trwk::Terminal& terminal, TextScreen& screen) {
  for (auto& cell : screen.cells()) cell = {' ', 0x17};
  Put(screen, 1, 1, 0x1E, "PROBE READY");
  Put(screen, 1, 2, 0x17, terminal.HasMouse() ? "mouse yes" : "mouse no");
  // Byte b in attribute b at (10 + low nibble, 4 + high nibble).
  for (int b = 0; b < 256; ++b) {
    screen.At(10 + (b & 15), 4 + (b >> 4)) = {static_cast<uint8_t>(b),
                                              static_cast<uint8_t>(b)};
  }
  const trwk::CursorShape shapes[] = {{6, 7}, {4, 7}, {0, 0}};
  int shape = 0;
  int count = 0;
  for (;;) {
    screen.set_cursor(1, 23);
    screen.set_cursor_shape(shapes[shape]);
    const KeyEvent key = terminal.ReadKey(screen);
    if (key.kind == KeyEvent::Kind::kBreak ||
        key.kind == KeyEvent::Kind::kEndOfInput) {
      screen.set_cursor(13, 22);
      terminal.Finish(screen, "^C\r\n");
      return 255;
    }
    ++count;
    std::string line = "key " + Describe(key) + " #" + std::to_string(count);
    line.resize(40, ' ');
    Put(screen, 1, 22, 0x1F, line);
    terminal.ScreenChanged(screen);
    if (key == KeyEvent::Char('q')) {
      terminal.Finish(screen, "");
      return 0;
    }
    if (key == KeyEvent::Char('p')) terminal.Pause(screen, 300);
    if (key == KeyEvent::Char('b')) terminal.Beep();
    if (key == KeyEvent::Char('c')) shape = (shape + 1) % 3;
    if (key == KeyEvent::Char('x')) throw std::runtime_error("probe fault");
    if (key == KeyEvent::Char('w')) {
      // A redraw in answer to the key, then a long stretch in which the
      // terminal hears nothing (as during the drive walk).
      for (int row = 3; row <= 20; ++row) {
        Put(screen, 40, row, 0x4F, "walk");
        terminal.ScreenChanged(screen);
      }
      Put(screen, 1, 21, 0x1F, "walk drawn");
      terminal.ScreenChanged(screen);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      Put(screen, 1, 21, 0x1F, "walk done ");
      terminal.ScreenChanged(screen);
    }
    if (key == KeyEvent::Char('s')) {
      for (int i = 1; i <= 300000; ++i) {
        Put(screen, 1, 24, 0x1F, "progress " + std::to_string(i));
        terminal.ScreenChanged(screen);
      }
    }
  }
}

}  // namespace

int main() {
  trwk::BreakFlag break_flag;
  auto terminal = trwk::CreateTerminal(break_flag);
  TextScreen screen;
  try {
    return Run(*terminal, screen);
  } catch (const std::exception& e) {
    terminal.reset();  // restores the terminal before the message
    std::fprintf(stderr, "probe: %s\n", e.what());
    return 70;
  }
}
