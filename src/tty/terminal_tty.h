#ifndef TARNOWICK_TTY_TERMINAL_TTY_H_
#define TARNOWICK_TTY_TERMINAL_TTY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/key_decoder.h"
#include "ports/break_flag.h"
#include "tty/presenter.h"
#include "tty/terminal_base.h"
#include "tty/terminal_input.h"
#include "tty/terminal_mouse.h"

namespace trwk {

// What the user's terminal can do, as its terminfo entry tells.
struct TtyCapabilities {
  PresenterOptions presenter;
  bool mouse = false;  // reports the mouse the way xterm does

  // Looks up $TERM; an unknown terminal gets plain ANSI colours only. The
  // locale tells whether the terminal takes UTF-8.
  static TtyCapabilities FromTerminfo(int out_fd);
};

// Why the terminal named by $TERM cannot show the screen, in words (no
// TERM, unknown to terminfo, no cursor addressing, or not the ANSI kind the
// screen is drawn with); empty when it can. Changes nothing.
std::string UnfitTerminalReason(int fd);

// The interactive full-screen terminal: the input in raw mode, the screen
// drawn through the Presenter (throttled while the model keeps changing),
// keys and mouse decoded into PC key events. The terminal reports the mouse
// only while a key is waited for, so that at any other time (a pause, the
// walk, the scan, the report) text can be selected with it. Installs the
// signal handling that keeps the terminal sane on every way out.
class TtyTerminal : public TerminalBase {
 public:
  // How long an animation frame of a growing box stays.
  static constexpr int kAnimationStepMs = 15;
  // The pause after a mouse button is released before it counts.
  static constexpr int kMouseButtonPauseMs = 200;
  // The terminal's bell rings at most this often.
  static constexpr int kBellIntervalMs = 250;

  TtyTerminal(int in_fd, int out_fd, BreakFlag& break_flag,
              TtyCapabilities capabilities);

  void ScreenChanged(const TextScreen& screen) override;
  void ShowNow(const TextScreen& screen) override;
  KeyEvent ReadKey(const TextScreen& screen) override;
  void DrainKeys() override;
  bool HasMouse() const override { return mouse_; }
  void Pause(const TextScreen& screen, int ms) override;
  void AnimationStep(const TextScreen& screen) override;
  void Beep() override;
  void StartTone(int hz) override;
  void StopTone() override {}

  long frames() const { return output_->frames(); }

 private:
  // Shows the screen last shown again, when a continue or a resize comes
  // during a step that shows nothing (see RedrawIfRequested).
  static void RedrawDuringSilentStep(void* self);
  // Waits ms milliseconds with the screen kept shown; a break ends it early.
  void Wait(const TextScreen& screen, int ms);
  // ReadKey's wait, with the mouse reported.
  KeyEvent WaitForKey(const TextScreen& screen);
  // Turns the terminal's mouse reporting on or off, when it has one.
  void MouseReporting(bool on);

  int in_fd_;
  bool mouse_;
  bool mouse_on_ = false;  // whether reporting is on
  FdByteSource input_;
  KeyDecoder decoder_;
  MouseTranslator mouse_translator_;
  int64_t last_bell_ms_ = -kBellIntervalMs;
  const TextScreen* shown_screen_ = nullptr;  // the program's screen model
};

}  // namespace trwk

#endif  // TARNOWICK_TTY_TERMINAL_TTY_H_
