/*
 * Checks the system clock against the C library's time in several time zones, then at a fixed
 * moment. For the fixed moment the test program starts itself again under faketime, and an
 * environment variable tells the second run to compare the clock instead of starting a third.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dosfs/dos_test_support.h"
#include "dosfs/host_files.h"

namespace trwk {
namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // Copied at once, since the setenv below may invalidate the pointer getenv returned.
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string old_;
};

bool SameMinute(const DateTime& t, const struct tm& tm) {
  return t.year == tm.tm_year + 1900 && t.month == tm.tm_mon + 1 &&
         t.day == tm.tm_mday && t.weekday == tm.tm_wday &&
         t.hour == tm.tm_hour && t.minute == tm.tm_min;
}

TEST(SystemClockTest, TellsLocalTimeOfTheTimeZone) {
  auto clock = CreateSystemClock();
  // POSIX TZ offsets count westward: "XYZ-10" is ten hours ahead of UTC, "ABC+7:30" seven and a
  // half behind.
  for (const auto& [tz, offset] :
       {std::pair{"UTC0", 0}, std::pair{"XYZ-10", 10},
        std::pair{"ABC+7:30", -7}}) {
    ScopedTimeZone zone(tz);
    // Tried again should the minute turn between the two readings.
    bool same = false;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) {
      time_t now = time(nullptr);
      const DateTime t = clock->Now();
      // The extra half hour belongs to the one negative zone: -7 * 3600 - 1800 = -27000 seconds,
      // or -7:30.
      now += offset * 3600 + (offset < 0 ? -1800 : 0);
      struct tm expected {};
      gmtime_r(&now, &expected);
      same = SameMinute(t, expected);
      EXPECT_GE(t.hundredths, 0);
      EXPECT_LE(t.hundredths, 99);
    }
    EXPECT_TRUE(same) << tz;
  }
}

TEST(SystemClockTest, FaketimeSetsTheMoment) {
  if (const char* expected = getenv("TRWK_CLOCK_EXPECT")) {
    // The run below, started under faketime.
    auto clock = CreateSystemClock();
    const DateTime t = clock->Now();
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d %d %02d:%02d", t.year, t.month,
             t.day, t.weekday, t.hour, t.minute);
    EXPECT_EQ(std::string(text), expected);
    return;
  }
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  constexpr int kNoFaketime = 127;
  // A successful execlp does not return, so 127 comes back only when faketime could not be
  // started. The filter limits the new run to this test.
  const int result = testing::RunInChild([&] {
    setenv("TRWK_CLOCK_EXPECT", "1993-07-06 2 09:30", 1);
    setenv("TZ", "UTC0", 1);
    // The sanitizer runtime would insist on coming before faketime's library.
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = getenv("ASAN_OPTIONS"))
      asan = std::string(old) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    execlp("faketime", "faketime", "-f", "1993-07-06 09:30:00", self,
           "--gtest_filter=SystemClockTest.FaketimeSetsTheMoment",
           static_cast<char*>(nullptr));
    return kNoFaketime;
  });
  if (result == kNoFaketime) GTEST_SKIP() << "faketime is not installed";
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace trwk
