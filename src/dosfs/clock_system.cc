#include <time.h>

#include <memory>

#include "dosfs/host_files.h"
#include "ports/clock.h"

namespace trwk {

namespace {

// Local time through the C library, so TZ and faketime apply.
class SystemClock : public Clock {
 public:
  DateTime Now() override {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.weekday = local.tm_wday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    t.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return t;
  }
};

}  // namespace

std::unique_ptr<Clock> CreateSystemClock() {
  return std::make_unique<SystemClock>();
}

}  // namespace trwk
