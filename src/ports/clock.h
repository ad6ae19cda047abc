#ifndef TARNOWICK_PORTS_CLOCK_H_
#define TARNOWICK_PORTS_CLOCK_H_

namespace trwk {

// The system date and time of day, in local time.
struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 = Sunday .. 6
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
};

}  // namespace trwk

#endif  // TARNOWICK_PORTS_CLOCK_H_
