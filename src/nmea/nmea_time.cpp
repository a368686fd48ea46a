#include "nmea/nmea_time.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "nmea/field_text.h"

namespace {

constexpr long kSecondsPerDay = 24 * 60 * 60;

// mktime and localtime are slow in glibc, and every decoded time of day needs today's date.
// The cache keeps today's local midnight; while the day has one UTC offset throughout, a clock
// time of that day is midnight plus its seconds. Days with a daylight-saving change fall back to
// the C library. A new time zone is noticed at once when tzset() has run (its globals change),
// and otherwise by reading TZ again, once per second of the clock.
struct LocalDay {
  bool valid = false;
  bool uniform = false;  // one UTC offset from start to end
  std::time_t start = 0;
  std::time_t end = 0;
  std::tm date{};  // today's local date, 00:00:00
  bool zoneSet = false;
  std::time_t zoneReadAt = 0;
  const char* zoneNames[2] = {nullptr, nullptr};
  long zoneOffset = 0;
  int zoneHasDaylight = 0;
  unsigned generation = 0;  // counts rebuilds: caches made for an older one are stale
};

// Trivial to construct, so that the per-call checks reach it without a thread-local guard;
// the zone's text lives apart, read once per second at most.
thread_local LocalDay day;
thread_local std::string dayZone;

// Local midnight of a date and of the day after, and whether the day keeps one UTC offset.
struct DayBounds {
  std::time_t start = 0;
  std::time_t end = 0;
  bool uniform = false;
};

DayBounds boundsOf(const std::tm& midnight) {
  DayBounds bounds;
  std::tm start = midnight;
  bounds.start = mktime(&start);
  std::tm next = midnight;
  next.tm_mday += 1;
  bounds.end = mktime(&next);
  if (bounds.start == -1 || bounds.end == -1) return bounds;
  std::tm first{};
  std::tm last{};
  localtime_r(&bounds.start, &first);
  std::time_t lastSecond = bounds.end - 1;
  localtime_r(&lastSecond, &last);
  bounds.uniform = bounds.end - bounds.start == kSecondsPerDay &&
                   first.tm_gmtoff == last.tm_gmtoff && first.tm_hour == 0 && first.tm_min == 0 &&
                   first.tm_sec == 0;
  return bounds;
}

bool zoneChanged(std::time_t now) {
  if (tzname[0] != day.zoneNames[0] || tzname[1] != day.zoneNames[1] ||
      timezone != day.zoneOffset || daylight != day.zoneHasDaylight) {
    return true;
  }
  if (now == day.zoneReadAt) return false;
  day.zoneReadAt = now;
  const char* zone = std::getenv("TZ");
  if ((zone != nullptr) != day.zoneSet) return true;
  return zone != nullptr && dayZone != zone;
}

void rebuild(std::time_t now) {
  const char* zone = std::getenv("TZ");
  day.zoneSet = zone != nullptr;
  dayZone = zone != nullptr ? zone : "";
  day.zoneReadAt = now;
  tzset();
  day.zoneNames[0] = tzname[0];
  day.zoneNames[1] = tzname[1];
  day.zoneOffset = timezone;
  day.zoneHasDaylight = daylight;
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  const DayBounds bounds = boundsOf(local);
  day.start = bounds.start;
  day.end = bounds.end;
  day.uniform = bounds.uniform;
  day.date = local;
  day.valid = true;
  ++day.generation;
}

// Today's local day, for the current time.
const LocalDay& today(std::time_t now) {
  if (!day.valid || now < day.start || now >= day.end || zoneChanged(now)) rebuild(now);
  return day;
}

NmeaTime fromTimeT(std::time_t t) {
  return NmeaTime(std::chrono::seconds(t));
}

// The last calendar date a sentence named (time sentences repeat it), with its bounds.
struct NamedDate {
  unsigned generation = 0;  // of the local day it was made under; 0 is never current
  int year = 0;
  int month = 0;
  int day = 0;
  DayBounds bounds;
};

thread_local NamedDate lastDate;

// The seconds since the local midnight of a plausible date (month 1 to 12, day 1 to 31) when
// that day keeps one UTC offset and the clock time falls within it; otherwise false, and the
// C library must judge.
bool secondsIntoUniformDay(const std::tm& when, std::time_t& result) {
  if (when.tm_mon < 0 || when.tm_mon > 11 || when.tm_mday < 1 || when.tm_mday > 31) return false;
  const long long total = static_cast<long long>(when.tm_hour) * 3600 +
                          static_cast<long long>(when.tm_min) * 60 + when.tm_sec;
  if (total < 0 || total >= kSecondsPerDay) return false;
  const unsigned generation = today(std::time(nullptr)).generation;  // notices a new zone
  if (lastDate.generation != generation || lastDate.year != when.tm_year ||
      lastDate.month != when.tm_mon || lastDate.day != when.tm_mday) {
    std::tm midnight{};
    midnight.tm_year = when.tm_year;
    midnight.tm_mon = when.tm_mon;
    midnight.tm_mday = when.tm_mday;
    midnight.tm_isdst = -1;
    lastDate = {generation, when.tm_year, when.tm_mon, when.tm_mday, boundsOf(midnight)};
  }
  if (!lastDate.bounds.uniform) return false;
  result = lastDate.bounds.start + static_cast<std::time_t>(total);
  return true;
}

NmeaTime todayAt(long long hours, long long minutes, long long seconds) {
  const LocalDay& local = today(std::time(nullptr));
  long long total = hours * 3600 + minutes * 60 + seconds;
  if (local.uniform && total >= 0 && total < kSecondsPerDay) {
    return fromTimeT(local.start + static_cast<std::time_t>(total));
  }
  std::tm when = local.date;
  when.tm_hour = static_cast<int>(hours);
  when.tm_min = static_cast<int>(minutes);
  when.tm_sec = static_cast<int>(seconds);
  when.tm_isdst = -1;
  return fromTimeT(mktime(&when));
}

// One pair of the time-of-day reading: digits only, stopping at the first other character.
int digitPair(std::string_view text, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

struct LocalClock {
  int hours;
  int minutes;
  int seconds;
};

// Inlined: returned through the stack, its three fields were stored apart and loaded as one,
// a load that must wait for the stores.
[[gnu::always_inline]] inline LocalClock localClockOf(NmeaTime time) {
  std::time_t t = static_cast<std::time_t>(time.time_since_epoch().count());
  const LocalDay& local = today(std::time(nullptr));
  if (local.uniform && t >= local.start && t < local.end) {
    long seconds = static_cast<long>(t - local.start);
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
  }
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The two last digits of a clock field at next; returns their end.
char* writeTwoDigits(char* next, int value) {
  writeDigitsBefore(next + 2, static_cast<unsigned>(value), 2);
  return next + 2;
}

}  // namespace

NmeaTime currentTime() {
  return fromTimeT(std::time(nullptr));
}

NmeaTime localTimeToday(int hours, int minutes, int seconds) {
  return todayAt(hours, minutes, seconds);
}

NmeaTime localDateTime(int year, int month, int day, int hours, int minutes, int seconds) {
  // Fields of a received sentence may hold any 32-bit number: keep the offsets in range.
  auto offset = [](int value, int by) {
    long long shifted = static_cast<long long>(value) - by;
    return static_cast<int>(std::clamp<long long>(shifted, INT_MIN, INT_MAX));
  };
  std::tm when{};
  when.tm_year = offset(year, 1900);
  when.tm_mon = offset(month, 1);
  when.tm_mday = day;
  when.tm_hour = hours;
  when.tm_min = minutes;
  when.tm_sec = seconds;
  when.tm_isdst = -1;
  std::time_t cached = 0;
  if (secondsIntoUniformDay(when, cached)) return fromTimeT(cached);
  return fromTimeT(mktime(&when));
}

NmeaTime timeOfDayFrom(std::string_view text) {
  if (text.size() < 6) return currentTime();
  return todayAt(digitPair(text, 0), digitPair(text, 2), digitPair(text, 4));
}

ClockTime clockPairsOf(std::string_view text) {
  auto pair = [&](std::size_t at) { return at < text.size() ? integerOf(text.substr(at, 2)) : 0; };
  return {pair(0), pair(2), pair(4)};
}

NmeaTime clockTimeFrom(std::string_view text) {
  ClockTime clock = clockPairsOf(text);
  return todayAt(clock.hours, clock.minutes, clock.seconds);
}

char* writeTimeOfDay(char* next, NmeaTime time) {
  const LocalClock clock = localClockOf(time);
  const int twelveHour = clock.hours % 12 == 0 ? 12 : clock.hours % 12;
  next = writeTwoDigits(next, twelveHour);
  *next++ = ':';
  next = writeTwoDigits(next, clock.minutes);
  *next++ = '.';
  next = writeTwoDigits(next, clock.seconds);
  *next++ = ' ';
  *next++ = clock.hours < 12 ? 'A' : 'P';
  *next++ = 'M';
  return next;
}

void formatTimeOfDayTo(std::string& out, NmeaTime time) {
  char text[kTimeOfDayLength];
  out.append(text, static_cast<std::size_t>(writeTimeOfDay(text, time) - text));
}

std::string formatTimeOfDay(NmeaTime time) {
  std::string out;
  formatTimeOfDayTo(out, time);
  return out;
}

std::string formatClock(NmeaTime time) {
  const LocalClock clock = localClockOf(time);
  char text[6];
  char* next = writeTwoDigits(text, clock.hours);
  next = writeTwoDigits(next, clock.minutes);
  next = writeTwoDigits(next, clock.seconds);
  return std::string(text, static_cast<std::size_t>(next - text));
}
