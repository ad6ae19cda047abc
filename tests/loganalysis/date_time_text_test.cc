/*
 * Checks the wording of dates and times of day, first from moments set field by field and then
 * from a clock that is moved between two readings.
 */
#include "loganalysis/date_time_text.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace trwk {
namespace {

// Only the time of day changes; the other fields stay those of the sample moment.
DateTime At(int hour, int minute, int second) {
  DateTime t = testing::SampleMoment();
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// Hours from 13 on lose 12 and are padded to two places, so 13 gives " 1" and 22 gives "10". Noon
// stays 12 and counts as p.m.
TEST(TimeTextTest, TwelveHourClockWithItsOddities) {
  const struct {
    int hour, minute, second;
    const char* text;
  } cases[] = {
      {0, 7, 3, "24:07:03 a.m."},  // the hour after midnight reads 24
      {1, 0, 0, "1:00:00 a.m."},
      {9, 5, 0, "9:05:00 a.m."},  // no leading blank in the morning
      {10, 10, 10, "10:10:10 a.m."},
      {11, 59, 59, "11:59:59 a.m."},
      {12, 0, 0, "12:00:00 p.m."},
      {12, 30, 9, "12:30:09 p.m."},
      {13, 30, 45, " 1:30:45 p.m."},  // one blank before afternoon hours
      {21, 0, 0, " 9:00:00 p.m."},
      {22, 0, 1, "10:00:01 p.m."},
      {23, 59, 59, "11:59:59 p.m."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeText(At(c.hour, c.minute, c.second)), c.text)
        << "hour " << c.hour;
  }
}

// Weekdays count from 0 for Sunday to 6 for Saturday, while months count from 1. A one-digit day
// gets neither a zero nor a blank in front.
TEST(DateTextTest, WeekdayMonthDayAndYear) {
  const struct {
    int year, month, day, weekday;
    const char* text;
  } cases[] = {
      {1993, 7, 5, 1, "Monday July 5, 1993"},
      {1994, 1, 1, 6, "Saturday January 1, 1994"},
      {1993, 9, 29, 3, "Wednesday September 29, 1993"},  // the longest, 28
      {1993, 12, 19, 0, "Sunday December 19, 1993"},
  };
  for (const auto& c : cases) {
    DateTime t = testing::SampleMoment();
    t.year = c.year;
    t.month = c.month;
    t.day = c.day;
    t.weekday = c.weekday;
    EXPECT_EQ(DateText(t), c.text);
  }
}

TEST(DateTimeTextTest, ReadTheClockAfreshEachTime) {
  testing::FixedClock clock(testing::SampleMoment());
  EXPECT_EQ(DateText(clock), "Tuesday July 6, 1993");
  EXPECT_EQ(TimeText(clock), "9:30:00 a.m.");
  // The same clock object now stands at 13:30:45; a text kept from the calls above would still
  // give the morning time.
  clock.Set(At(13, 30, 45));
  EXPECT_EQ(TimeText(clock), " 1:30:45 p.m.");
}

}  // namespace
}  // namespace trwk
