#ifndef TARNOWICK_WIN_WIN_CLOCK_H_
#define TARNOWICK_WIN_WIN_CLOCK_H_

#include <memory>

#include "ports/clock.h"

namespace trwk {

// Local time as Windows keeps it (GetLocalTime).
std::unique_ptr<Clock> CreateWindowsClock();

}  // namespace trwk

#endif  // TARNOWICK_WIN_WIN_CLOCK_H_
