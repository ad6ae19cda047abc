#ifndef TARNOWICK_REPORT_TOTALS_SCREEN_H_
#define TARNOWICK_REPORT_TOTALS_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "loganalysis/speed_counters.h"
#include "screen/window_kit.h"

namespace trwk {

// One speed's share of all counted connections.
struct SpeedShare {
  double share = 0.0;   // percent, 0.0 to 100.0
  int64_t rounded = 0;  // share rounded, halves away from zero
};
using SpeedPercents = std::array<SpeedShare, kSpeedCount>;

// The connections counted at all speeds: the total the screen shows.
int64_t ConnectionTotal(const SpeedCounters& counters);

// The shares of each speed; the total must not be 0.
SpeedPercents ComputeSpeedPercents(const SpeedCounters& counters);

// Draws the totals screen of the counts made in the log at `log_path` and
// returns their shares; a total of 0 ends the run with "No connects found!
// Program Aborting." (exit code 4), naming that log on standard error.
SpeedPercents ShowConnectionTotals(WindowKit& kit,
                                   const SpeedCounters& counters,
                                   std::string_view log_path);

}  // namespace trwk

#endif  // TARNOWICK_REPORT_TOTALS_SCREEN_H_
