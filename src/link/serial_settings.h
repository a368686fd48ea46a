#pragma once
// The line settings and the Loop pause as the positions chosen in the window's lists, and the
// lists themselves: one table each, read by the window, the command line and their help.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_config.h"

// One item of a list: as the window shows it, as the command line takes it, and its value.
template <typename Value>
struct SettingItem {
  std::string_view item;
  std::string_view word;
  Value value;
};

inline constexpr SettingItem<int> kBaudRates[] = {
    {"110", "110", 110},          {"300", "300", 300},          {"600", "600", 600},
    {"1200", "1200", 1200},       {"2400", "2400", 2400},       {"4800", "4800", 4800},
    {"9600", "9600", 9600},       {"14400", "14400", 14400},    {"19200", "19200", 19200},
    {"38400", "38400", 38400},    {"56000", "56000", 56000},    {"57600", "57600", 57600},
    {"115200", "115200", 115200}, {"128000", "128000", 128000}, {"256000", "256000", 256000}};
inline constexpr SettingItem<int> kDataBits[] = {
    {"5", "5", 5}, {"6", "6", 6}, {"7", "7", 7}, {"8", "8", 8}};
// In alphabetical order, as the window has always listed them.
inline constexpr SettingItem<Parity> kParities[] = {{"Even", "even", Parity::Even},
                                                    {"Mark", "mark", Parity::Mark},
                                                    {"No parity", "none", Parity::None},
                                                    {"Odd", "odd", Parity::Odd},
                                                    {"Space", "space", Parity::Space}};
inline constexpr SettingItem<StopBits> kStopBits[] = {
    {"1", "1", StopBits::One}, {"1.5", "1.5", StopBits::OneAndHalf}, {"2", "2", StopBits::Two}};
// The pauses between Loop passes, in milliseconds.
inline constexpr SettingItem<int> kLoopIntervals[] = {{"100 msec", "100", 100},
                                                      {"500 msec", "500", 500},
                                                      {"1000 msec", "1000", 1000},
                                                      {"2000 msec", "2000", 2000},
                                                      {"3000 msec", "3000", 3000}};

// The positions chosen at the start: 9600 baud, 8 data bits, no parity, 1 stop bit, 1000 ms.
inline constexpr int kDefaultBaudIndex = 6;
inline constexpr int kDefaultDataBitsIndex = 3;
inline constexpr int kDefaultParityIndex = 2;
inline constexpr int kDefaultStopBitsIndex = 0;
inline constexpr int kDefaultLoopIntervalIndex = 2;

// The position of the item the command line calls word; -1 when there is none.
template <typename Value>
int indexOfWord(std::span<const SettingItem<Value>> items, std::string_view word) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].word == word) return static_cast<int>(i);
  }
  return -1;
}

// The words of a list, for the command line's checks.
template <typename Value>
std::vector<std::string> wordsOf(std::span<const SettingItem<Value>> items) {
  std::vector<std::string> words;
  for (const auto& item : items) words.emplace_back(item.word);
  return words;
}

struct SerialSettings {
  std::int32_t baudIndex = kDefaultBaudIndex;
  std::int32_t stopBitsIndex = kDefaultStopBitsIndex;
  std::int32_t dataBitsIndex = kDefaultDataBitsIndex;
  std::int32_t parityIndex = kDefaultParityIndex;
  std::int32_t rate = 0;  // bits per second outside the list (the CLI); 0: baudIndex
};

// Each maps a position to its value; a position outside the list gives the fallback.
int baudRateAt(int index);       // 0 outside the list
int byteSizeAt(int index);       // 8 outside the list
Parity parityAt(int index);      // Parity::None outside the list
StopBits stopBitsAt(int index);  // StopBits::One outside the list

struct PortRecord;
// Sets rate, data bits, parity and stop bits of the record's configuration.
void applySettings(PortRecord& record, const SerialSettings& settings);
