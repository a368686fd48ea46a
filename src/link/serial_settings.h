#pragma once
// The line settings as the positions chosen in the four setting lists, and the tables that turn
// each position into a line configuration value.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/line_config.h"

struct SerialSettings {
  std::int32_t baudIndex = 6;      // "9600"
  std::int32_t stopBitsIndex = 0;  // "1"
  std::int32_t dataBitsIndex = 3;  // "8"
  std::int32_t parityIndex = 2;    // "No parity"
  std::int32_t rate = 0;           // bits per second outside the list (the CLI); 0: baudIndex
};

// The items of the four lists, in list order: an item's position is its index.
inline constexpr std::array<std::string_view, 15> kBaudItems = {
    "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
    "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
inline constexpr std::array<std::string_view, 3> kStopBitsItems = {"1", "1.5", "2"};
inline constexpr std::array<std::string_view, 4> kDataBitsItems = {"5", "6", "7", "8"};
inline constexpr std::array<std::string_view, 5> kParityItems = {"Even", "Mark", "No parity", "Odd",
                                                                 "Space"};

// Each table maps an index to its value; an index outside the table gives the fallback.
int baudRateAt(int index);  // 0 outside the table
int byteSizeAt(int index);  // 8 outside the table
int parityAt(int index);    // kNoParity outside the table
int stopBitsAt(int index);  // kOneStopBit outside the table

struct PortRecord;
// Sets rate, data bits, parity and stop bits of the record's configuration; returns 0.
int applySettings(PortRecord& record, const SerialSettings& settings);
