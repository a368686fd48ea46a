/*
 * Finds, reads and rewrites the time and date fields of NMEA sentences. Reading and re-stamping
 * both split the line into field spans and look its type up in one table of field numbers.
 * Re-stamping edits a copy, and each replacement shifts the later spans so that the next field is
 * still found. The checksum comes last, since it covers the edited text.
 */
#include "transmit/sentence_time_fields.h"

#include <array>
#include <cstdio>
#include <vector>

#include "nmea/checksum_verdict.h"

namespace {

// Where each type keeps its time: the hhmmss field, and the date as ddmmyy (RMC) or as the
// three fields dd, mm, yyyy (ZDA).
struct TimePlace {
  std::string_view type;
  // Field numbers count from the address as 0, so a 0 in the date columns can mean that the type
  // has no such field.
  int timeField;
  int ddmmyyField;
  int dayField;
};
constexpr std::array<TimePlace, 5> kTimePlaces = {{
    {"RMC", 1, 9, 0},
    {"GGA", 1, 0, 0},
    {"GLL", 5, 0, 0},
    {"GNS", 1, 0, 0},
    {"ZDA", 1, 0, 2},
}};

struct Span {
  std::size_t begin;
  std::size_t end;
};

// The fields of a framed line up to its "*" or line end; field 0 is the address.
std::vector<Span> fieldSpans(std::string_view line) {
  std::vector<Span> spans;
  // Starts behind the $ or !: $GPGLL,4916.45 gives [1, 6) for the address and [7, 14) for the next
  // field. An empty line gives no spans, which placeOf() checks before it uses the first.
  std::size_t begin = 1;
  for (std::size_t i = 1; i <= line.size(); ++i) {
    const bool last = i == line.size() || line[i] == '*' || line[i] == '\r' || line[i] == '\n';
    if (last || line[i] == ',') {
      spans.push_back({begin, i});
      begin = i + 1;
      if (last) break;
    }
  }
  return spans;
}

const TimePlace* placeOf(std::string_view line, const std::vector<Span>& spans) {
  if (line.empty() || (line[0] != '$' && line[0] != '!') || spans.empty()) return nullptr;
  const std::string_view address = line.substr(spans[0].begin, spans[0].end - spans[0].begin);
  // Two characters of talker and three of type; an address that starts with P is proprietary and
  // has no talker, so PGRME is not looked up as RME.
  if (address.size() != 5 || address[0] == 'P') return nullptr;
  for (const auto& place : kTimePlaces) {
    if (address.substr(2) == place.type) return &place;
  }
  return nullptr;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<double> readTimeOfDay(std::string_view field) {
  if (field.size() < 6) return std::nullopt;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!isDigit(field[i])) return std::nullopt;
  }
  const int hours = (field[0] - '0') * 10 + field[1] - '0';
  const int minutes = (field[2] - '0') * 10 + field[3] - '0';
  const int seconds = (field[4] - '0') * 10 + field[5] - '0';
  // A second of 60 is let through for leap seconds.
  if (hours > 23 || minutes > 59 || seconds > 60) return std::nullopt;
  double fraction = 0;
  if (field.size() > 6) {
    if (field[6] != '.') return std::nullopt;
    double scale = 0.1;
    for (std::size_t i = 7; i < field.size(); ++i) {
      if (!isDigit(field[i])) return std::nullopt;
      fraction += (field[i] - '0') * scale;
      scale /= 10;
    }
  }
  // 123519 gives 12 * 3600 + 35 * 60 + 19 = 45319.
  return hours * 3600.0 + minutes * 60.0 + seconds + fraction;
}

std::string twoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

// The time written like original: hhmmss and as many decimals as it had.
std::string timeLike(std::string_view original, RestampTime time) {
  using namespace std::chrono;
  // floor goes to the earlier day even before 1970, so the time of day is never negative.
  const auto day = floor<days>(time);
  const hh_mm_ss clock{time - day};
  std::string text = twoDigits(static_cast<unsigned>(clock.hours().count())) +
                     twoDigits(static_cast<unsigned>(clock.minutes().count())) +
                     twoDigits(static_cast<unsigned>(clock.seconds().count()));
  const std::size_t dot = original.find('.');
  if (dot != std::string_view::npos) {
    const std::size_t decimals = original.size() - dot - 1;
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(clock.subseconds().count()));
    text += '.';
    // Decimals are cut, not rounded, which avoids a carry into the seconds: 45 ms becomes .04 with
    // two decimals and .04500 with five.
    for (std::size_t i = 0; i < decimals; ++i) text += i < 3 ? millis[i] : '0';
  }
  return text;
}

void replaceField(std::string& line, std::vector<Span>& spans, int field,
                  const std::string& value) {
  // A sentence cut short may lack the field; it is then left alone, not extended.
  if (field <= 0 || field >= static_cast<int>(spans.size())) return;
  Span& span = spans[static_cast<std::size_t>(field)];
  if (span.begin == span.end) return;  // empty stays empty
  // Signed, because the value can be longer or shorter than the field: a day written as 4 becomes
  // 04 and moves the later spans by 1.
  const long grow = static_cast<long>(value.size()) - static_cast<long>(span.end - span.begin);
  line.replace(span.begin, span.end - span.begin, value);
  span.end = span.begin + value.size();
  for (std::size_t i = static_cast<std::size_t>(field) + 1; i < spans.size(); ++i) {
    spans[i].begin = static_cast<std::size_t>(static_cast<long>(spans[i].begin) + grow);
    spans[i].end = static_cast<std::size_t>(static_cast<long>(spans[i].end) + grow);
  }
}

}  // namespace

std::optional<double> sentenceTimeOfDay(std::string_view line) {
  const auto spans = fieldSpans(line);
  const TimePlace* place = placeOf(line, spans);
  if (place == nullptr || place->timeField >= static_cast<int>(spans.size())) return std::nullopt;
  const Span& span = spans[static_cast<std::size_t>(place->timeField)];
  return readTimeOfDay(line.substr(span.begin, span.end - span.begin));
}

std::string restampSentence(std::string_view line, RestampTime time) {
  std::string text(line);
  auto spans = fieldSpans(text);
  const TimePlace* place = placeOf(text, spans);
  // A sentence without a readable time keeps every byte, its date included.
  if (place == nullptr || !sentenceTimeOfDay(line)) return text;
  using namespace std::chrono;
  const year_month_day date{floor<days>(time)};
  const unsigned dd = static_cast<unsigned>(date.day());
  const unsigned mm = static_cast<unsigned>(date.month());
  const int yyyy = static_cast<int>(date.year());
  const auto fieldText = [&](int n) {
    const Span& span = spans[static_cast<std::size_t>(n)];
    return std::string_view(text).substr(span.begin, span.end - span.begin);
  };
  // The time was read successfully above, so this field exists. fieldText() gives a view into
  // text, but timeLike() has built its own string before replaceField() changes text.
  replaceField(text, spans, place->timeField, timeLike(fieldText(place->timeField), time));
  if (place->ddmmyyField > 0) {
    // For 4 July 2002 this writes 040702; the three ZDA fields below become 04, 07 and 2002.
    replaceField(text, spans, place->ddmmyyField,
                 twoDigits(dd) + twoDigits(mm) + twoDigits(static_cast<unsigned>(yyyy % 100)));
  }
  if (place->dayField > 0) {
    replaceField(text, spans, place->dayField, twoDigits(dd));
    replaceField(text, spans, place->dayField + 1, twoDigits(mm));
    replaceField(text, spans, place->dayField + 2, std::to_string(yyyy));
  }
  // An unchanged line keeps its checksum digits as they are. The star is looked up in the edited
  // text because replacements can have moved it.
  if (text != line) {
    const std::size_t star = checksumStarOf(text);
    if (star != std::string::npos) writeChecksumDigits(text, star, checksumBefore(text, star));
  }
  return text;
}
