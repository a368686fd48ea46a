/*
 * Converts between nanosecond UTC instants, their calendar fields and ISO 8601 text. Parsing walks
 * the text with one shared index that two small helpers advance, then checks the ranges and builds
 * the instant. Formatting goes the other way through utcFieldsOf and adds milliseconds when they
 * are not zero.
 */
#include "simulate/sim_time.h"

#include <cstdio>

using namespace std::chrono;

UtcFields utcFieldsOf(SimTime time) {
  // floor rounds towards the past, so an instant before 1970 still lands in the right day with a
  // time of day that is not negative.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<nanoseconds> clock{time - day};
  UtcFields fields;
  fields.year = static_cast<int>(date.year());
  fields.month = static_cast<int>(static_cast<unsigned>(date.month()));
  fields.day = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.hour = static_cast<int>(clock.hours().count());
  fields.minute = static_cast<int>(clock.minutes().count());
  fields.second = static_cast<int>(clock.seconds().count());
  fields.hundredths =
      static_cast<int>(duration_cast<milliseconds>(clock.subseconds()).count() / 10);
  return fields;
}

namespace {

bool readDigits(std::string_view text, std::size_t& at, int count, int& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool expect(std::string_view text, std::size_t& at, std::string_view choices) {
  if (at >= text.size() || choices.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

}  // namespace

bool parseIsoTime(std::string_view text, SimTime& time) {
  std::size_t at = 0;
  int y, mo, d, h, mi, s;
  if (!readDigits(text, at, 4, y) || !expect(text, at, "-") || !readDigits(text, at, 2, mo) ||
      !expect(text, at, "-") || !readDigits(text, at, 2, d) || !expect(text, at, "T ") ||
      !readDigits(text, at, 2, h) || !expect(text, at, ":") || !readDigits(text, at, 2, mi) ||
      !expect(text, at, ":") || !readDigits(text, at, 2, s)) {
    return false;
  }
  nanoseconds fraction{0};
  if (at < text.size() && text[at] == '.') {
    ++at;
    // The first decimal is worth 100,000,000 ns and each further one a tenth of the last, so ".25"
    // adds 200,000,000 + 50,000,000. After nine digits scale is 0, and further digits are accepted
    // but add nothing.
    long long scale = 100'000'000;
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += nanoseconds((text[at] - '0') * scale);
      scale /= 10;
      ++at;
    }
    if (at == first) return false;
  }
  // The zone must be all that is left, so trailing characters or a missing zone fail.
  const std::string_view zone = text.substr(at);
  if (zone != "Z" && zone != "+00:00") return false;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            std::chrono::day(static_cast<unsigned>(d))};
  // Times are nanoseconds in 64 bits (years 1678 to 2261); a margin keeps later sums inside.
  if (!date.ok() || y < 1900 || y > 2200 || h > 23 || mi > 59 || s > 59) return false;
  // time is written only here, so a failed parse leaves the caller's value alone.
  time = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + fraction;
  return true;
}

std::string formatIsoTime(SimTime time) {
  const UtcFields f = utcFieldsOf(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  std::string result = text;
  // Anything below a millisecond is dropped, so such a time does not survive formatting and
  // parsing unchanged.
  const auto sub = duration_cast<milliseconds>(time - floor<seconds>(time)).count();
  if (sub != 0) {
    std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(sub));
    result += text;
  }
  return result + "Z";
}
