// What a real capture holds, counted by an independent script: every data line of it starts
// "$$", with header comments, one bad checksum and LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

inline const char* const kTeseoCapture = EZZ_CORPUS_DIR "/gpsd/st-teseo-liv4f.log";
inline constexpr std::uint64_t kTeseoBytes = 18749;
inline constexpr std::uint64_t kTeseoLines = 338;
inline constexpr std::uint64_t kTeseoNonNmeaBytes = 707;

using RowCounts = std::tuple<std::string, std::string, std::uint64_t, std::uint64_t, std::uint64_t,
                             std::uint64_t>;  // talker, type, count, bad, none, bytes

inline std::vector<RowCounts> teseoRows() {
  return {
      {"BD", "GSV", 65, 0, 0, 4270},
      {"GA", "GSV", 34, 0, 0, 2025},
      {"GN", "GBS", 12, 0, 0, 468},
      {"GN", "GGA", 12, 0, 0, 900},
      {"GN", "GSA", 76, 0, 0, 3624},
      {"GN", "GST", 12, 0, 0, 604},
      {"GN", "RMC", 12, 0, 0, 872},
      {"GN", "VTG", 12, 0, 0, 416},
      {"GP", "GSV", 63, 1, 0, 3837},
      {"GP", "TXT", 4, 0, 0, 144},
      {"P", "STMANTENNASTATUS", 20, 0, 0, 604},
      {"P", "STMVER", 8, 0, 0, 278},
  };
}
