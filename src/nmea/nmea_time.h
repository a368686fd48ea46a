// Times of day of decoded sentences: local calendar time with one-second resolution.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

using NmeaTime = std::chrono::sys_seconds;

NmeaTime currentTime();

// Local date-time of today's local date at the given clock time; numbers beyond their range
// carry over ("61 seconds" is one minute and one second later). The daylight-saving state is
// the one the calendar gives for that moment.
NmeaTime localTimeToday(int hours, int minutes, int seconds);

// Local date-time of the given calendar date (month 1 to 12) and clock time, carrying over
// like localTimeToday. An impossible date gives whatever the calendar arithmetic makes of it.
NmeaTime localDateTime(int year, int month, int day, int hours, int minutes, int seconds);

// A field read as a time of day: three pairs of digits hhmmss on today's date; a text of
// fewer than six characters gives the current time. Each pair stops at its first non-digit.
NmeaTime timeOfDayFrom(std::string_view text);

// The hhmmss rule of the time sentences: each pair of characters read as a decimal integer
// (leading blanks and a sign allowed) on today's date; pairs that a short text lacks read as 0.
NmeaTime clockTimeFrom(std::string_view text);

// The three pairs of the hhmmss rule, for types that build the date themselves (ZDA).
struct ClockTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
ClockTime clockPairsOf(std::string_view text);

// Local time of day as "%I:%M.%S %p": "12:35.19 PM".
std::string formatTimeOfDay(NmeaTime time);
void formatTimeOfDayTo(std::string& out, NmeaTime time);
// The same kTimeOfDayLength characters written at next; returns the end.
constexpr std::size_t kTimeOfDayLength = 11;
char* writeTimeOfDay(char* next, NmeaTime time);

// Local hours, minutes and seconds as "%H%M%S": "123519".
std::string formatClock(NmeaTime time);
