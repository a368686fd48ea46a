/*
 * Turns the texts of the event options into the scenario's events and back again. An apply
 * function gives readEvents a reader for one event; readEvents splits the text at semicolons, and
 * the reader has readNumbers split its part at commas before checking the ranges. An empty result
 * means success; otherwise it is the message to show, and the scenario keeps the events it had.
 * The text functions write the same separators, so their counterparts can read the result.
 */
#include "simulate/event_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::string_view trimmedPart(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The parts are views into text, which must outlive them. Empty parts are kept: "" gives one and
// "1,2;" split at ";" gives two, so a trailing separator is refused later as an event without
// numbers.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    // Without a further separator at is npos, and substr takes all that is left.
    parts.push_back(trimmedPart(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The numbers of one event, at least `required` and at most values.size(); false otherwise.
bool readNumbers(std::string_view text, std::size_t required, std::vector<double>& values) {
  // The size of values is the upper limit, and its contents are the defaults: entries beyond the
  // parts given stay as the caller set them.
  const auto parts = split(text, ',');
  if (parts.size() < required || parts.size() > values.size()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    // from_chars does not accept a leading plus sign.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
    // The end check refuses trailing characters, as in "12s"; isfinite refuses "inf" and "nan",
    // which from_chars reads as numbers.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
        !std::isfinite(values[i])) {
      return false;
    }
  }
  return true;
}

std::string eventNumberText(double value) {
  char text[40];
  // Ten significant digits write the limit 1e9 as "1000000000" and 12.5 as "12.5", without
  // trailing zeros.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string joined(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& event : events) text += (text.empty() ? "" : ";") + event;
  return text;
}

// Reads each ";"-separated event with read, which returns an error naming what is wrong or "".
template <class Event, class Read>
std::string readEvents(std::string_view option, std::string_view form, std::string_view text,
                       std::vector<Event>& events, Read read) {
  // Collected apart, so that an error in a later event leaves the old list untouched.
  std::vector<Event> parsed;
  // Blank text is valid and means no events, so it clears the list.
  if (!trimmedPart(text).empty()) {
    for (const std::string_view part : split(text, ';')) {
      Event event;
      const std::string problem = read(part, event);
      if (!problem.empty()) {
        return "--" + std::string(option) + ": " + problem + " in \"" + std::string(part) +
               "\" (expected " + std::string(form) + ")";
      }
      parsed.push_back(event);
    }
  }
  // Replaces the earlier events instead of adding to them.
  events = std::move(parsed);
  return "";
}

constexpr double kLongestTime = 1e9;  // seconds, about 30 years

}  // namespace

std::string applyJams(Scenario& s, std::string_view text) {
  return readEvents("jam", "AT_S,FOR_S", text, s.events.jams,
                    [](std::string_view part, JamEvent& jam) -> std::string {
                      std::vector<double> v(2);
                      if (!readNumbers(part, 2, v)) return "not two numbers";
                      // Both limits are allowed. Plain comparisons are enough because readNumbers
                      // has already refused NaN.
                      if (v[0] < 0 || v[1] < 0 || v[0] > kLongestTime || v[1] > kLongestTime) {
                        return "a time outside 0 to 1e9 s";
                      }
                      jam = {v[0], v[1]};
                      return "";
                    });
}

std::string jamsText(const Scenario& s) {
  std::vector<std::string> events;
  for (const JamEvent& jam : s.events.jams) {
    events.push_back(eventNumberText(jam.at) + "," + eventNumberText(jam.duration));
  }
  return joined(events);
}

std::string applySpoofs(Scenario& s, std::string_view text) {
  return readEvents("spoof", "AT_S,DIST_M,BEARING_DEG[,RATE_M_S]", text, s.events.spoofs,
                    [](std::string_view part, SpoofEvent& spoof) -> std::string {
                      // The fourth number is optional: "60,500,90" leaves the rate at 0.
                      std::vector<double> v(4, 0.0);
                      if (!readNumbers(part, 3, v)) return "not three or four numbers";
                      if (v[0] < 0 || v[0] > kLongestTime) return "a time outside 0 to 1e9 s";
                      if (v[1] < 0 || v[1] > 1e7) return "a distance outside 0 to 1e7 m";
                      if (v[2] < 0 || v[2] > 360) return "a bearing outside 0 to 360";
                      if (v[3] < 0 || v[3] > 1e5) return "a rate outside 0 to 1e5 m/s";
                      // A bearing of 360 is accepted but stored as 0.
                      spoof = {v[0], v[1], std::fmod(v[2], 360.0), v[3]};
                      return "";
                    });
}

std::string spoofsText(const Scenario& s) {
  std::vector<std::string> events;
  for (const SpoofEvent& spoof : s.events.spoofs) {
    std::string event = eventNumberText(spoof.at) + "," + eventNumberText(spoof.distance) + "," +
                        eventNumberText(spoof.bearing);
    // A rate of 0 is what the reader assumes when none is given, so it can be left out.
    if (spoof.rate > 0) event += "," + eventNumberText(spoof.rate);
    events.push_back(event);
  }
  return joined(events);
}

std::string applyTimeJumps(Scenario& s, std::string_view text) {
  return readEvents("time-jump", "AT_S,SECONDS", text, s.events.timeJumps,
                    [](std::string_view part, TimeJumpEvent& jump) -> std::string {
                      std::vector<double> v(2);
                      if (!readNumbers(part, 2, v)) return "not two numbers";
                      if (v[0] < 0 || v[0] > kLongestTime) return "a time outside 0 to 1e9 s";
                      // The jump may be negative, to set the time back, so its size is checked
                      // without the sign.
                      if (std::abs(v[1]) > kLongestTime) return "a jump beyond 1e9 s";
                      jump = {v[0], v[1]};
                      return "";
                    });
}

std::string timeJumpsText(const Scenario& s) {
  std::vector<std::string> events;
  for (const TimeJumpEvent& jump : s.events.timeJumps) {
    events.push_back(eventNumberText(jump.at) + "," + eventNumberText(jump.seconds));
  }
  return joined(events);
}

// Blank text counts as no, which matches leapSecondText giving "" when the setting is off.
std::string applyLeapSecond(Scenario& s, std::string_view text) {
  const std::string_view value = trimmedPart(text);
  if (value == "yes" || value == "true") {
    s.events.leapSecond = true;
  } else if (value == "no" || value == "false" || value.empty()) {
    s.events.leapSecond = false;
  } else {
    return "--leap-second: \"" + std::string(text) + "\" is not yes or no";
  }
  return "";
}

std::string leapSecondText(const Scenario& s) {
  return s.events.leapSecond ? "yes" : "";
}

// The names are without the leading "--" that the error messages put before them.
bool isEventSetting(std::string_view name) {
  return name == "jam" || name == "spoof" || name == "time-jump" || name == "leap-second";
}
