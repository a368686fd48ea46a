/*
 * Turns a decoded message into one line of text: the title from the type table, then the parts
 * that apply, separated by commas. describeAisMessage picks the parts by message type, and
 * Description collects them, leaving out values that are absent or stand for "not available".
 */
#include "ais/ais_descriptions.h"

#include <cmath>
#include <cstdio>

#include "ais/ais_message_table.h"

namespace {

// Indexed by the status code, so the order matters: 0 is "under way using engine", 8 is "under way
// sailing". Codes from 9 up have no entry and give empty text.
constexpr std::string_view kStatus[] = {
    "under way using engine",     "at anchor", "not under command", "restricted manoeuvrability",
    "constrained by her draught", "moored",    "aground",           "engaged in fishing",
    "under way sailing"};

struct ShipTypeRange {
  int first;
  int last;
  std::string_view text;
};

// Both ends of a range are included. Codes in the gaps, such as 38, 56 or 59, match no row and
// give empty text.
constexpr ShipTypeRange kShipTypes[] = {
    {20, 29, "wing in ground craft"},
    {30, 30, "fishing"},
    {31, 32, "towing"},
    {33, 33, "dredging"},
    {34, 34, "diving"},
    {35, 35, "military"},
    {36, 36, "sailing"},
    {37, 37, "pleasure craft"},
    {40, 49, "high speed craft"},
    {50, 50, "pilot vessel"},
    {51, 51, "search and rescue"},
    {52, 52, "tug"},
    {53, 53, "port tender"},
    {54, 54, "anti-pollution"},
    {55, 55, "law enforcement"},
    {58, 58, "medical transport"},
    {60, 69, "passenger"},
    {70, 79, "cargo"},
    {80, 89, "tanker"},
    {90, 99, "other type"},
};

constexpr char kDegree[] = "\xB0";  // ISO-8859-1

std::string formatted(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// 48°22.898' N
std::string coordinateText(double degrees, char positive, char negative) {
  // Rounding comes before the split into degrees and minutes, so the minutes can never print as
  // 60.000. For 48.38163 the product rounds to 2902898, which gives 48 degrees and a remainder of
  // 22898, shown as 22.898.
  const long thousandths = std::lround(std::fabs(degrees) * 60000.0);
  char text[48];
  std::snprintf(text, sizeof text, "%ld%s%06.3f' %c", thousandths / 60000, kDegree,
                (thousandths % 60000) / 1000.0, degrees < 0 ? negative : positive);
  return text;
}

// Builds the text part by part. It keeps a reference to the message, which must outlive it.
class Description {
 public:
  explicit Description(const AisMessage& message) : message_(message) {}

  // Empty parts are skipped here, so callers can pass lookups that found nothing without leaving a
  // stray comma.
  void add(std::string_view part) {
    if (part.empty()) return;
    text_.append(text_.empty() ? "" : ", ").append(part);
  }
  bool has(std::string_view name) const { return message_.find(name) != nullptr; }
  int integer(std::string_view name) const { return static_cast<int>(message_.number(name)); }
  double number(std::string_view name) const { return message_.number(name); }

  void status() {
    if (has("status")) add(aisStatusText(integer("status")));
  }
  // notAvailable is the first value that is not shown. It differs by message type, as does the
  // format, because the types carry speed in different ranges and steps.
  void speed(double notAvailable, const char* format) {
    if (has("speed") && number("speed") < notAvailable) add(formatted(format, number("speed")));
  }
  void course(double notAvailable, const char* format) {
    if (has("course") && number("course") < notAvailable)
      add(formatted(format, number("course")) + kDegree);
  }
  void heading() {
    // 360 and above is no direction; AIS sends 511 when the heading is not available.
    if (has("heading") && integer("heading") < 360)
      add(formatted("heading %.0f", number("heading")) + kDegree);
  }
  void position() {
    if (!has("lat") || !has("lon")) return;
    const double lat = number("lat");
    const double lon = number("lon");
    // AIS marks a missing position with latitude 91 or longitude 181, which this test catches
    // along with other values off the globe.
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180) {
      add("position not available");
      return;
    }
    add("at " + coordinateText(lat, 'N', 'S') + " " + coordinateText(lon, 'E', 'W'));
  }
  void text(std::string_view name, std::string_view label = {}) {
    const std::string_view value = message_.text(name);
    if (!value.empty()) add(std::string(label).append(value));
  }
  void shipType() {
    if (has("shiptype")) add(aisShipTypeText(integer("shiptype")));
  }
  void dimensions() {
    const int length = integer("to_bow") + integer("to_stern");
    const int beam = integer("to_port") + integer("to_starboard");
    // The size is shown only when both sums are positive: 100 m to the bow and 25 m to the stern
    // make a length of 125 m, but with no beam nothing is added.
    if (length > 0 && beam > 0)
      add(std::to_string(length) + " m by " + std::to_string(beam) + " m");
  }

  std::string finish(std::string_view title) const {
    return std::string(title).append(": ").append(text_);
  }

 private:
  const AisMessage& message_;
  std::string text_;
};

}  // namespace

std::string_view aisStatusText(int status) {
  return status >= 0 && status < static_cast<int>(std::size(kStatus)) ? kStatus[status] : "";
}

std::string_view aisShipTypeText(int shipType) {
  for (const ShipTypeRange& range : kShipTypes) {
    if (shipType >= range.first && shipType <= range.last) return range.text;
  }
  return {};
}

std::string describeAisMessage(const AisMessage& message) {
  Description d(message);
  d.add("MMSI " + std::to_string(message.mmsi));
  // The part number takes part in the lookup because one type can have more than one layout; -1
  // stands in when the message has none.
  const AisTypeRow* row = aisTypeRow(message.type, static_cast<int>(message.number("partno", -1)));
  if (row == nullptr) return d.finish("AIS message type " + std::to_string(message.type));
  // The remaining fields are not described when decoding failed; the reason takes their place
  // after the MMSI.
  if (!message.error.empty()) {
    d.add("not decoded: " + message.error);
    return d.finish(row->title);
  }
  switch (message.type) {
    case 1:
    case 2:
    case 3:
      d.status();
      d.speed(102.3, "%.1f kn");
      d.course(360.0, "course %.1f");
      d.heading();
      d.position();
      break;
    case 4:
      d.text("timestamp");
      d.position();
      break;
    case 5:
      d.text("shipname");
      d.text("callsign", "call sign ");
      if (d.integer("imo") != 0) d.add("IMO " + std::to_string(d.integer("imo")));
      d.shipType();
      d.dimensions();
      if (d.number("draught") > 0) d.add(formatted("draught %.1f m", d.number("draught")));
      d.text("destination", "to ");
      break;
    case 9:
      // 4095 is the AIS code for an altitude that is not available.
      if (d.integer("alt") < 4095) d.add(std::to_string(d.integer("alt")) + " m up");
      d.speed(1023.0, "%.0f kn");
      d.course(360.0, "course %.1f");
      d.position();
      break;
    case 14:
      d.add("\"" + std::string(message.text("text")) + "\"");
      break;
    // One case serves both types: a part such as the ship type is added only if the message has
    // that field.
    case 18:
    case 19:
      d.text("shipname");
      d.speed(102.3, "%.1f kn");
      d.course(360.0, "course %.1f");
      d.heading();
      d.position();
      d.shipType();
      d.dimensions();
      break;
    case 21:
      d.text("name");
      if (d.integer("virtual_aid") != 0) d.add("virtual");
      if (d.integer("off_position") != 0) d.add("off position");
      d.position();
      break;
    case 24:
      d.text("shipname");
      d.text("callsign", "call sign ");
      d.shipType();
      d.dimensions();
      if (d.has("mothership_mmsi"))
        d.add("mother ship MMSI " + formatted("%.0f", d.number("mothership_mmsi")));
      break;
    case 27:
      // The limits here are lower for speed and higher for course than in types 1 to 3: 63 and 511
      // are this type's "not available" codes, and both values come in whole units.
      d.status();
      d.speed(63.0, "%.0f kn");
      d.course(511.0, "course %.0f");
      d.position();
      break;
    default:
      break;
  }
  return d.finish(row->title);
}
