// The UTC time of day (and date) that RMC, GGA, GLL, GNS and ZDA carry: read to cut a log into
// epochs, and rewritten in place to re-stamp a sentence.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Seconds since midnight of the sentence's hhmmss[.ss] field; nothing for other sentences and
// for an empty or malformed field.
std::optional<double> sentenceTimeOfDay(std::string_view line);

using RestampTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

// line (its line end included) with its time and date fields set to time, each written with
// the digits the field had, and its checksum recomputed when it has one. Empty fields stay
// empty; every other byte is unchanged. A sentence without such fields comes back as it was.
std::string restampSentence(std::string_view line, RestampTime time);
