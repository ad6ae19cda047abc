#ifndef TARNOWICK_TESTS_SUPPORT_RUN_END_OF_H_
#define TARNOWICK_TESTS_SUPPORT_RUN_END_OF_H_

#include <utility>

#include "base/run_end.h"

namespace trwk::testing {

// The exit code RunEndOf gives when the step returned; no run ends with it.
inline constexpr int kStepReturned = -1;

// Runs `step` and gives the end of the run it brought about: the exit code
// and the trailer that EndRun was given. A step that returns gives
// kStepReturned and no trailer, so that a test expecting a given end fails
// on a step that went on.
template <typename Step>
RunEnded RunEndOf(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunEnded& end) {
    return end;
  }
  RunEnded went_on;
  went_on.exit_code = kStepReturned;
  return went_on;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_RUN_END_OF_H_
