/*
 * Finds the name of a talker by binary search in a table fixed at compile time. A second array
 * holds the codes as numbers at the same positions as the rows, so the search runs over plain
 * integers and the position found leads back to the name. This works only while the rows stay
 * sorted, which is checked when compiling. talkerCodeOf() cuts the code out of a sentence, and the
 * other two functions look it up.
 */
#include "nmea/talker_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct TalkerRow {
  std::string_view code;
  std::string_view name;
};

// Sorted by code, so that a lookup can halve.
constexpr auto kTalkers = std::to_array<TalkerRow>({
    {"AG", "Autopilot - General"},
    {"AP", "Autopilot - Magnetic"},
    {"CC", "Commputer - Programmed Calculator (outdated)"},
    {"CD", "Communications - Digital Selective Calling (DSC)"},
    {"CM", "Computer - Memory Data (outdated)"},
    {"CS", "Communications - Satellite"},
    {"CT", "Communications - Radio-Telephone (MF/HF)"},
    {"CV", "Communications - Radio-Telephone (VHF)"},
    {"CX", "Communications - Scanning Receiver"},
    {"DE", "DECCA Navigation"},
    {"DF", "Direction Finder"},
    {"EC", "Electronic Chart Display & Information System (ECDIS)"},
    {"EP", "Emergency Position Indicating Beacon (EPIRB)"},
    {"ER", "Engine Room Monitoring Systems"},
    {"GP", "Global Positioning System (GPS)"},
    {"HC", "Heading - Magnetic Compass"},
    {"HE", "Heading - North Seeking Gyro"},
    {"HN", "Heading - Non North Seeking Gyro"},
    {"II", "Integrated Instrumentation"},
    {"IN", "Integrated Navigation"},
    {"LA", "Loran A"},
    {"LC", "Loran C"},
    {"MP", "Microwave Positioning System (outdated)"},
    {"OM", "OMEGA Navigation System"},
    {"OS", "Distress Alarm System (outdated)"},
    {"RA", "RADAR and/or ARPA"},
    {"SD", "Sounder, Depth"},
    {"SN", "Electronic Positioning System, other/general"},
    {"SS", "Sounder, Scanning"},
    {"TI", "Turn Rate Indicator"},
    {"TR", "TRANSIT Navigation System"},
    {"VD", "Velocity Sensor, Doppler, other/general"},
    {"VM", "Velocity Sensor, Speed Log, Water, Magnetic"},
    {"VW", "Velocity Sensor, Speed Log, Water, Mechanical"},
    {"WI", "Weather Instruments"},
    {"YC", "Transducer - Temperature (outdated)"},
    {"YD", "Transducer - Displacement, Angular or Linear (outdated)"},
    {"YF", "Transducer - Frequency (outdated)"},
    {"YL", "Transducer - Level (outdated)"},
    {"YP", "Transducer - Pressure (outdated)"},
    {"YR", "Transducer - Flow Rate (outdated)"},
    {"YT", "Transducer - Tachometer (outdated)"},
    {"YV", "Transducer - Volume (outdated)"},
    {"YX", "Transducer"},
    {"ZA", "Timekeeper - Atomic Clock"},
    {"ZC", "Timekeeper - Chronometer"},
    {"ZQ", "Timekeeper - Quartz"},
    {"ZV", "Timekeeper - Radio Update, WWV or WWVH"},
});
// Change this count together with the rows; it catches a row lost or added by accident.
static_assert(kTalkers.size() == 48);

// Looks for a neighbour pair whose first code is greater than or equal to the second. Finding none
// proves the order that the binary search needs and also rules out duplicate codes.
static_assert(std::ranges::adjacent_find(kTalkers, std::ranges::greater_equal{},
                                         &TalkerRow::code) == kTalkers.end(),
              "talker rows must be strictly ascending");

// Two letters as one number, so that a lookup compares numbers.
constexpr std::uint16_t keyOf(std::string_view code) {
  // The first letter goes into the high byte, so the numbers sort as the codes do: "GP" gives 71 *
  // 256 + 80 = 18256. The casts keep a negative char from spreading its sign bits. The code must
  // have at least two characters.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 |
                                    static_cast<unsigned char>(code[1]));
}

// Derived from the rows rather than typed in, so key i belongs to row i after any edit of the
// table.
constexpr auto kTalkerKeys = [] {
  std::array<std::uint16_t, kTalkers.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = keyOf(kTalkers[i].code);
  return keys;
}();

}  // namespace

std::string_view talkerCodeOf(std::string_view text) {
  // "$GPGGA" gives "GP"; a text that starts with another character gives an empty view.
  if (text.size() < 3 || text[0] != '$') return {};
  return text.substr(1, 2);
}

void assignTalkerName(std::string& out, std::string_view code) {
  if (code.size() >= 2) {
    const auto key = std::ranges::lower_bound(kTalkerKeys, keyOf(code));
    // lower_bound() returns the first key not below the one sought, which may be the end or
    // another talker's key, so both tests are needed, the end first.
    if (key != kTalkerKeys.end() && *key == keyOf(code)) {
      out.assign(kTalkers[key - kTalkerKeys.begin()].name);
      return;
    }
  }
  // Reached by unknown codes and by those under two characters: "Q" gives "Unknown - Q". The code
  // must not be a view into out, because assign() overwrites out before append() reads the code.
  out.assign("Unknown - ").append(code);
}

std::string talkerNameOf(std::string_view code) {
  std::string name;
  assignTalkerName(name, code);
  return name;
}
