#ifndef TARNOWICK_SCREEN_ABORT_BOX_H_
#define TARNOWICK_SCREEN_ABORT_BOX_H_

#include <string_view>

#include "base/run_end.h"
#include "screen/window_kit.h"

namespace trwk {

// Draws the abort box with `message` over the screen, pauses 3000 ms and
// ends the run with `exit_code`; `failure` says what happened in words, for
// standard error. Never returns.
[[noreturn]] void AbortRun(WindowKit& kit, std::string_view message,
                           int exit_code, Failure failure);

}  // namespace trwk

#endif  // TARNOWICK_SCREEN_ABORT_BOX_H_
