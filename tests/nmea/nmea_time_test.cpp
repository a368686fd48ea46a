// Times of day must match the C library's local time, also on a day with a daylight-saving
// change and after the time zone changes (the conversions are cached per day).
#include "nmea/nmea_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The tick count is taken as whole seconds since the epoch, so results compare directly with what
// mktime returns.
std::time_t secondsOf(NmeaTime time) {
  return static_cast<std::time_t>(time.time_since_epoch().count());
}

// Builds the reference value from today's local date with the clock fields replaced. mktime
// carries fields that are out of range, so 24:00:00 becomes tomorrow's midnight.
std::time_t libraryToday(int hours, int minutes, int seconds) {
  std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  when.tm_hour = hours;
  when.tm_min = minutes;
  when.tm_sec = seconds;
  // The flag localtime_r left behind describes the present moment. With -1, mktime decides for the
  // requested time, which can lie on the other side of a change made today.
  when.tm_isdst = -1;
  return mktime(&when);
}

std::string libraryFormat(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

class LocalTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the string behind getenv's pointer may change with the next
    // setenv. An empty saved_ means TZ was not set.
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void useZone(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  void expectLikeTheLibrary() {
    struct Clock {
      int h, m, s;
    };
    // The last two rows carry across midnight: 30:61:61 is 07:02:01 tomorrow, and second -1 is
    // 23:59:59 yesterday.
    for (Clock c : {Clock{0, 0, 0}, Clock{6, 0, 0}, Clock{11, 59, 59}, Clock{12, 0, 0},
                    Clock{12, 30, 0}, Clock{13, 0, 0}, Clock{18, 45, 30}, Clock{23, 59, 59},
                    Clock{24, 0, 0}, Clock{30, 61, 61}, Clock{0, 0, -1}}) {
      std::time_t expected = libraryToday(c.h, c.m, c.s);
      NmeaTime read = localTimeToday(c.h, c.m, c.s);
      EXPECT_EQ(secondsOf(read), expected) << c.h << ":" << c.m << ":" << c.s;
      EXPECT_EQ(formatTimeOfDay(read), libraryFormat(expected, "%I:%M.%S %p"));
      EXPECT_EQ(formatClock(read), libraryFormat(expected, "%H%M%S"));
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(LocalTimeZone, PlainZones) {
  useZone("UTC0");
  expectLikeTheLibrary();
  useZone("EST5");
  expectLikeTheLibrary();
  EXPECT_EQ(formatTimeOfDay(localTimeToday(20, 15, 30)), "08:15.30 PM");
}

TEST_F(LocalTimeZone, DaylightSavingStartsAtNoonToday) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  int today = utc.tm_yday;  // zero-based day of the year, the zone's standard time is UTC
  // The modulus keeps the other change on a valid day about half a year away: day 300 gives 115.
  int later = (today + 180) % 365;
  // Clocks jump from 12:00 to 13:00, so 12:30 does not exist today and must be resolved as mktime
  // does.
  useZone("STA0DSA-1," + std::to_string(today) + "/12," + std::to_string(later) + "/12");
  expectLikeTheLibrary();
  // Summer time ends today instead.
  useZone("STB0DSB-1," + std::to_string(later) + "/12," + std::to_string(today) + "/12");
  // Clocks go back from 12:00 to 11:00, so 11:59:59 occurs twice and the choice must agree with
  // mktime's.
  expectLikeTheLibrary();
}

TEST_F(LocalTimeZone, ChangingTheZoneIsNoticed) {
  useZone("UTC0");
  std::time_t inUtc = secondsOf(localTimeToday(12, 0, 0));
  useZone("XXX-5");
  std::time_t inPlusFive = secondsOf(localTimeToday(12, 0, 0));
  // XXX-5 is five hours ahead of UTC, as POSIX counts offsets westwards. Its noon is 5 hours
  // earlier, or 19 hours later when its date is already tomorrow.
  EXPECT_NE(inUtc, inPlusFive);
  expectLikeTheLibrary();
}

TEST(TimeReading, DateTimeAndClockPairs) {
  std::tm expected{};
  expected.tm_year = 2024 - 1900;
  expected.tm_mon = 1;
  expected.tm_mday = 29;
  expected.tm_hour = 12;
  expected.tm_min = 35;
  expected.tm_sec = 19;
  expected.tm_isdst = -1;
  EXPECT_EQ(secondsOf(localDateTime(2024, 2, 29, 12, 35, 19)), mktime(&expected));
  // Absurd fields of a received sentence must not overflow.
  localDateTime(-2147483647 - 1, -2147483647 - 1, 1, 0, 0, 0);

  // The text is cut into pairs "1 ", "-3" and "4.", each read as its own number.
  ClockTime clock = clockPairsOf("1 -34.5");
  EXPECT_EQ(clock.hours, 1);
  EXPECT_EQ(clock.minutes, -3);
  EXPECT_EQ(clock.seconds, 4);
  ClockTime shortText = clockPairsOf("123");
  EXPECT_EQ(shortText.hours, 12);
  EXPECT_EQ(shortText.minutes, 3);
  EXPECT_EQ(shortText.seconds, 0);

  EXPECT_EQ(secondsOf(clockTimeFrom(" 1 2 3")), libraryToday(1, 2, 3));
  // A short text reads its missing pairs as 0.
  EXPECT_EQ(secondsOf(clockTimeFrom("12345")), libraryToday(12, 34, 5));
  EXPECT_EQ(secondsOf(clockTimeFrom("")), libraryToday(0, 0, 0));
}

}  // namespace
