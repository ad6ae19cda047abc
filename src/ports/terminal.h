#ifndef TARNOWICK_PORTS_TERMINAL_H_
#define TARNOWICK_PORTS_TERMINAL_H_

#include <string_view>

#include "base/key_event.h"
#include "base/text_screen.h"

namespace trwk {

// What the program needs of the user's terminal: show the text screen, read
// keys, pause, sound tones. The real ones are the POSIX terminal (tty/)
// and the Windows console (win/); tests use a scripted one.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen model changed. The terminal may show it later (updates are
  // throttled); it may also poll for Ctrl-C here and report it through the
  // break flag it was given.
  virtual void ScreenChanged(const TextScreen& screen) = 0;

  // Show the screen whole and current now (before a wait, a pause, the end).
  virtual void ShowNow(const TextScreen& screen) = 0;

  // Waits for the next key or mouse action. The screen is shown first.
  virtual KeyEvent ReadKey(const TextScreen& screen) = 0;

  // Drops every key typed ahead.
  virtual void DrainKeys() = 0;

  // Whether a mouse is there to report buttons and movement.
  virtual bool HasMouse() const = 0;

  // Waits ms milliseconds with the screen shown (0 returns at once).
  virtual void Pause(const TextScreen& screen, int ms) = 0;

  // A short idle pause of an animation frame (GrowFilledBox).
  virtual void AnimationStep(const TextScreen& screen) = 0;

  virtual void Beep() = 0;
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;

  // Ends the session: the last screen stays visible and whole, the cursor
  // left where what follows cannot cover any of it, the terminal's modes
  // restored; then `trailer` (the run-time error report or "^C\r\n") is
  // written to standard output, there.
  virtual void Finish(const TextScreen& screen, std::string_view trailer) = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_TERMINAL_H_
