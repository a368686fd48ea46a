// UTC instants of the simulated receiver, and their calendar fields.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

using SimTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// The parts of a UTC instant that sentences write; hundredths are cut, not rounded, so an
// epoch never shows the next second.
struct UtcFields {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

UtcFields utcFieldsOf(SimTime time);

// "2026-06-01T12:00:00Z", with optional fractional seconds, "Z" or "+00:00"; a space may stand
// for the "T". False for anything else, or an impossible date or time.
bool parseIsoTime(std::string_view text, SimTime& time);
std::string formatIsoTime(SimTime time);

// Seconds from a to b.
inline double secondsBetween(SimTime a, SimTime b) {
  return std::chrono::duration<double>(b - a).count();
}
