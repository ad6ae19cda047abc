#ifndef TARNOWICK_TESTS_SUPPORT_SCRIPTED_TERMINAL_H_
#define TARNOWICK_TESTS_SUPPORT_SCRIPTED_TERMINAL_H_

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_event.h"
#include "ports/clock.h"
#include "ports/terminal.h"

namespace trwk::testing {

// A terminal that plays back a script of keys, takes no time for pauses and
// records what the program asked of it. When the script runs out the input
// has ended, which ends the run like Ctrl-Break.
class ScriptedTerminal : public Terminal {
 public:
  // Keys in order. Typed text: each byte an ordinary key, "\r" is Enter.
  void Type(std::string_view text);
  void Press(KeyEvent key) { keys_.push_back(key); }
  void PressScan(uint8_t scan_code) {
    keys_.push_back(KeyEvent::Scan(scan_code));
  }
  void Enter() { Type("\r"); }

  void ScreenChanged(const TextScreen&) override { ++changes_; }
  void ShowNow(const TextScreen&) override {}
  KeyEvent ReadKey(const TextScreen&) override;
  void DrainKeys() override { keys_.clear(); }
  bool HasMouse() const override { return has_mouse_; }
  void Pause(const TextScreen& screen, int ms) override;
  void AnimationStep(const TextScreen&) override { ++animation_steps_; }
  void Beep() override { ++beeps_; }
  void StartTone(int hz) override { tones_.push_back(hz); }
  void StopTone() override { ++tone_stops_; }
  void Finish(const TextScreen&, std::string_view trailer) override {
    finished_ = true;
    trailer_ = trailer;
  }

  void set_has_mouse(bool has) { has_mouse_ = has; }
  // A snapshot of the screen is kept at every pause, to look at screens
  // that later steps draw over.
  const std::vector<TextScreen>& screens_at_pauses() const {
    return paused_screens_;
  }
  const std::vector<int>& pauses() const { return pauses_; }
  const std::vector<int>& tones() const { return tones_; }
  int tone_stops() const { return tone_stops_; }
  int beeps() const { return beeps_; }
  int animation_steps() const { return animation_steps_; }
  long changes() const { return changes_; }
  bool finished() const { return finished_; }
  const std::string& trailer() const { return trailer_; }
  std::size_t keys_left() const { return keys_.size(); }

 private:
  std::deque<KeyEvent> keys_;
  std::vector<int> pauses_;
  std::vector<TextScreen> paused_screens_;
  std::vector<int> tones_;
  int tone_stops_ = 0;
  int beeps_ = 0;
  int animation_steps_ = 0;
  long changes_ = 0;
  bool has_mouse_ = false;
  bool finished_ = false;
  std::string trailer_;
};

// A clock that always tells the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime Now() override { return now_; }
  void Set(DateTime now) { now_ = now; }

 private:
  DateTime now_;
};

// Tuesday July 6, 1993, 9:30:00 in the morning.
DateTime SampleMoment();

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_SCRIPTED_TERMINAL_H_
