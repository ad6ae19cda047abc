/*
 * Reads the system's local time into a DateTime on each call of Now and keeps no state between
 * calls.
 */
#include "win/win_clock.h"

#include <windows.h>

namespace trwk {

namespace {

class WindowsClock : public Clock {
 public:
  DateTime Now() override {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    DateTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.day = now.wDay;
    t.weekday = now.wDayOfWeek;  // 0 = Sunday, as DOS counts
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    // Milliseconds 0 to 999 become 0 to 99, rounded down: 987 gives 98.
    t.hundredths = now.wMilliseconds / 10;
    return t;
  }
};

}  // namespace

std::unique_ptr<Clock> CreateWindowsClock() {
  return std::make_unique<WindowsClock>();
}

}  // namespace trwk
