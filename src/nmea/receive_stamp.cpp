/*
 * Converts between a log line's receive time and its fixed-width text. Reading checks length, then
 * separators, digits and ranges, and gives nothing at the first mismatch.
 */
#include "nmea/receive_stamp.h"

#include <cstdio>

namespace {

// The caller must make sure that at + count lies within text.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string formatReceiveStamp(StampTime time) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day non-negative before 1970.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[40];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::optional<StampTime> readReceiveStamp(std::string_view line) {
  using namespace std::chrono;
  if (line.size() < kReceiveStampLength) return std::nullopt;
  // Separators at their places: "YYYY-MM-DDThh:mm:ss.sssZ "
  constexpr std::string_view kShape = "    -  -  T  :  :  .   Z ";
  // A blank in kShape means "not checked here", so the closing blank needs its own test below.
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != ' ' && line[i] != kShape[i]) return std::nullopt;
  }
  if (line[kReceiveStampLength - 1] != ' ') return std::nullopt;
  int y, mo, d, h, mi, s, ms;
  if (!readDigits(line, 0, 4, y) || !readDigits(line, 5, 2, mo) || !readDigits(line, 8, 2, d) ||
      !readDigits(line, 11, 2, h) || !readDigits(line, 14, 2, mi) || !readDigits(line, 17, 2, s) ||
      !readDigits(line, 20, 3, ms)) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  // Second 60 is let through for leap seconds and carries over: 23:59:60 becomes 00:00:00 of the
  // next day.
  if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  return StampTime{sys_days{date}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}
