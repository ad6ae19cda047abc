#ifndef TARNOWICK_LOGANALYSIS_DATE_TIME_TEXT_H_
#define TARNOWICK_LOGANALYSIS_DATE_TIME_TEXT_H_

#include <string>

#include "ports/clock.h"

namespace trwk {

// «Tuesday July 6, 1993», read afresh from the clock.
std::string DateText(Clock& clock);
// «9:30:00 a.m.», «24:07:03 a.m.», « 1:30:45 p.m.», read afresh.
std::string TimeText(Clock& clock);

// The same texts for a given moment.
std::string DateText(const DateTime& now);
std::string TimeText(const DateTime& now);

}  // namespace trwk

#endif  // TARNOWICK_LOGANALYSIS_DATE_TIME_TEXT_H_
