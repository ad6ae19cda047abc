#ifndef TARNOWICK_APP_ANSWER_KEYS_H_
#define TARNOWICK_APP_ANSWER_KEYS_H_

#include <deque>
#include <span>
#include <string_view>

#include "base/key_event.h"
#include "ports/terminal.h"

namespace trwk {

// The user's terminal with answers given ahead: keys put in by Answer come
// before the terminal's own, one at a time, each after the screen is shown
// (so a question is seen with its answer going in). Dropping typed-ahead
// keys leaves them: they are answers, not keys typed too early.
class AnswerKeys : public Terminal {
 public:
  explicit AnswerKeys(Terminal& terminal) : terminal_(terminal) {}

  // Typed text: each byte an ordinary key, "\r" is Enter.
  void Answer(std::string_view keys);
  // Keys as they are, named keys among them.
  void Answer(std::span<const KeyEvent> keys);

  void ScreenChanged(const TextScreen& screen) override {
    terminal_.ScreenChanged(screen);
  }
  void ShowNow(const TextScreen& screen) override { terminal_.ShowNow(screen); }
  KeyEvent ReadKey(const TextScreen& screen) override;
  void DrainKeys() override { terminal_.DrainKeys(); }
  bool HasMouse() const override { return terminal_.HasMouse(); }
  void Pause(const TextScreen& screen, int ms) override {
    terminal_.Pause(screen, ms);
  }
  void AnimationStep(const TextScreen& screen) override {
    terminal_.AnimationStep(screen);
  }
  void Beep() override { terminal_.Beep(); }
  void StartTone(int hz) override { terminal_.StartTone(hz); }
  void StopTone() override { terminal_.StopTone(); }
  void Finish(const TextScreen& screen, std::string_view trailer) override {
    terminal_.Finish(screen, trailer);
  }

 private:
  Terminal& terminal_;
  std::deque<KeyEvent> answers_;
};

}  // namespace trwk

#endif  // TARNOWICK_APP_ANSWER_KEYS_H_
