// The receive time that a timestamped log puts in front of each received line:
// ISO 8601 UTC with milliseconds and one blank, "2024-05-01T12:34:56.789Z ".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kReceiveStampLength = 25;  // the blank included

using StampTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

std::string formatReceiveStamp(StampTime time);

// The stamp at the start of line, or nothing when the line does not start with one.
std::optional<StampTime> readReceiveStamp(std::string_view line);
