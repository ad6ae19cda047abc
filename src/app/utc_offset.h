#ifndef TARNOWICK_APP_UTC_OFFSET_H_
#define TARNOWICK_APP_UTC_OFFSET_H_

#include "ports/clock.h"

namespace trwk {

// How far the host's local time at the moment `local` stands ahead of UTC,
// in minutes (60 for Central European Time, -300 for New York in winter);
// 0 where the host cannot tell.
int UtcOffsetMinutes(const DateTime& local);

}  // namespace trwk

#endif  // TARNOWICK_APP_UTC_OFFSET_H_
