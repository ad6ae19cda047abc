#ifndef TARNOWICK_SCREEN_ABORT_BOX_H_
#define TARNOWICK_SCREEN_ABORT_BOX_H_

#include <string_view>

#include "screen/window_kit.h"

namespace trwk {

// Draws the abort box with `message` over the screen, pauses 3000 ms and
// ends the run with `exit_code`. Never returns.
[[noreturn]] void AbortRun(WindowKit& kit, std::string_view message,
                           int exit_code);

}  // namespace trwk

#endif  // TARNOWICK_SCREEN_ABORT_BOX_H_
