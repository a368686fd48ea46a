/*
 * Finds the name of a talker code by binary search in a constant table whose order is checked at
 * compile time, and falls back to the library's lookup when no row matches. The search returns a
 * view, while the assigning function copies the text, so the caller's string never refers to the
 * table.
 */
#include "nmea/modern_talker_names.h"

#include <algorithm>
#include <array>

#include "nmea/talker_names.h"

namespace {

struct TalkerRow {
  std::string_view code;
  std::string_view name;
};

// Sorted by code; none of these codes is in the library's table.
constexpr auto kModernTalkers = std::to_array<TalkerRow>({
    {"AB", "Independent AIS Base Station"},
    {"AD", "Dependent AIS Base Station"},
    {"AI", "Mobile Class A or B AIS Station"},
    {"AN", "AIS Aids to Navigation Station"},
    {"AR", "AIS Receiving Station"},
    {"AS", "AIS Limited Base Station"},
    {"AT", "AIS Transmitting Station"},
    {"AX", "AIS Simplex Repeater Station"},
    {"BD", "BeiDou Navigation Satellite System (BDS)"},
    {"BI", "Bilge Systems"},
    {"BN", "Bridge Navigational Watch Alarm System"},
    {"CA", "Central Alarm Management"},
    {"CR", "Communications - Data Receiver"},
    {"DU", "Duplex Repeater Station"},
    {"EI", "Electronic Chart Display & Information System (ECDIS)"},
    {"FD", "Fire Door Controller/Monitoring Point"},
    {"FE", "Fire Extinguisher System"},
    {"FR", "Fire Detection Point"},
    {"FS", "Fire Sprinkler System"},
    {"GA", "Galileo Positioning System"},
    {"GB", "BeiDou Navigation Satellite System (BDS)"},
    {"GI", "NavIC (IRNSS)"},
    {"GL", "GLONASS"},
    {"GN", "Global Navigation Satellite System (GNSS)"},
    {"GQ", "Quasi-Zenith Satellite System (QZSS)"},
    {"HD", "Hull Door Controller/Monitoring Panel"},
    {"HF", "Heading - Fluxgate Compass"},
    {"HS", "Hull Stress Monitoring"},
    {"NL", "Navigation Light Controller"},
    {"QZ", "Quasi-Zenith Satellite System (QZSS)"},
    {"RB", "Record Book"},
    {"RC", "Propulsion Machinery including Remote Control"},
    {"RI", "Rudder Angle Indicator"},
    {"SG", "Steering Gear/Steering Engine"},
    {"TC", "Track Control System"},
    {"UP", "Microprocessor Controller"},
    {"VR", "Voyage Data Recorder"},
    {"WD", "Watertight Door Controller/Monitoring Panel"},
    {"WL", "Water Level Detection System"},
});

// The binary search needs this order. Comparing neighbours with greater_equal also stops the build
// on a duplicate code, not only on a misplaced one.
static_assert(std::ranges::adjacent_find(kModernTalkers, std::ranges::greater_equal{},
                                         &TalkerRow::code) == kModernTalkers.end(),
              "modern talker rows must be strictly ascending");

}  // namespace

// Only the first two characters count, so a longer code matches by its prefix; a shorter one gives
// an empty view. A returned name views a string literal and stays valid.
std::string_view modernTalkerNameOf(std::string_view code) {
  if (code.size() < 2) return {};
  const auto row =
      std::ranges::lower_bound(kModernTalkers, code.substr(0, 2), {}, &TalkerRow::code);
  // lower_bound gives the first row not below the code, which may be another code or the end: "GP"
  // lands on "GQ" and yields empty.
  return row != kModernTalkers.end() && row->code == code.substr(0, 2) ? row->name
                                                                       : std::string_view();
}

void assignModernTalkerName(std::string& out, std::string_view code) {
  const std::string_view modern = modernTalkerNameOf(code);
  // Every row has a name, so empty can only mean no match.
  if (modern.empty()) {
    assignTalkerName(out, code);
  } else {
    out.assign(modern);
  }
}
