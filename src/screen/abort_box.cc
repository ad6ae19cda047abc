#include "screen/abort_box.h"

#include <utility>

namespace trwk {

void AbortRun(WindowKit& kit, std::string_view message, int exit_code,
              Failure failure) {
  // The inside of the box is not cleared: the screen beneath shows through.
  kit.DrawBox(5, 8, 75, 10, 7, 0, 4);
  kit.PutCentred(9, 4, 15, message);
  kit.console().Pause(3000);
  EndRun(exit_code, {}, std::move(failure));
}

}  // namespace trwk
