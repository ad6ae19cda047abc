#ifndef TARNOWICK_REPORT_SPEED_GRAPH_H_
#define TARNOWICK_REPORT_SPEED_GRAPH_H_

#include <cstdint>

#include "report/totals_screen.h"
#include "screen/console.h"

namespace trwk {

// The number of started 5 percent steps of a rounded share (0 to 20).
int SpeedBucket(int64_t rounded_share);

// Draws the six bars from column 11 of rows 16 to 21 with the low 8 bits of
// `graph_char`, through the console.
void DrawSpeedGraph(Console& console, const SpeedPercents& percents,
                    int16_t graph_char);

}  // namespace trwk

#endif  // TARNOWICK_REPORT_SPEED_GRAPH_H_
