/*
 * Holds the layout of the decoded AIS messages as constant tables, so that a field is added or
 * moved by editing a row and not the decoder. A field row gives name, first bit, width and
 * reading; a type row ties a type, and for type 24 its part, to its length limits and field rows.
 * The decoder first asks aisTypeRow for the type row, then aisFieldsOf for the fields that suit
 * the sender. Spans and pointers handed out refer to static data and stay valid for the whole run.
 */
#include "ais/ais_message_table.h"

#include <array>

namespace {

using K = AisFieldKind;

// These rows fill bits 0 to 37, so the tables below start at bit 38 or later. The decoder's
// minimum length of 38 bits must change along with them.
constexpr AisFieldRow kHeader[] = {
    {"type", 0, 6, K::Unsigned},
    {"repeat", 6, 2, K::Unsigned},
    {"mmsi", 8, 30, K::Unsigned},
};

// Shared by types 1, 2 and 3. Bits 145 to 147 have no row and so are never shown; the last row
// ends at 149 + 19 = 168, the shortest length accepted.
constexpr AisFieldRow kClassAPosition[] = {
    {"status", 38, 4, K::Unsigned},  {"turn", 42, 8, K::Turn},
    {"speed", 50, 10, K::Tenths},    {"accuracy", 60, 1, K::Flag},
    {"lon", 61, 28, K::Coordinate},  {"lat", 89, 27, K::Coordinate},
    {"course", 116, 12, K::Tenths},  {"heading", 128, 9, K::Unsigned},
    {"second", 137, 6, K::Unsigned}, {"maneuver", 143, 2, K::Unsigned},
    {"raim", 148, 1, K::Flag},       {"radio", 149, 19, K::Unsigned},
};

// The 40-bit timestamp is one row, split into its six parts by the decoder. Bits 138 to 147 are
// skipped.
constexpr AisFieldRow kBaseStation[] = {
    {"timestamp", 38, 40, K::Timestamp}, {"accuracy", 78, 1, K::Flag},
    {"lon", 79, 28, K::Coordinate},      {"lat", 107, 27, K::Coordinate},
    {"epfd", 134, 4, K::Unsigned},       {"raim", 148, 1, K::Flag},
    {"radio", 149, 19, K::Unsigned},
};

// Text takes 6 bits a character, so 42 bits hold 7 characters and 120 bits hold 20. The last row
// ends at bit 423, one short of the minimum length of 424.
constexpr AisFieldRow kStaticAndVoyage[] = {
    {"ais_version", 38, 2, K::Unsigned},
    {"imo", 40, 30, K::Unsigned},
    {"callsign", 70, 42, K::Text},
    {"shipname", 112, 120, K::Text},
    {"shiptype", 232, 8, K::Unsigned},
    {"to_bow", 240, 9, K::Unsigned},
    {"to_stern", 249, 9, K::Unsigned},
    {"to_port", 258, 6, K::Unsigned},
    {"to_starboard", 264, 6, K::Unsigned},
    {"epfd", 270, 4, K::Unsigned},
    {"eta", 274, 20, K::Eta},
    {"draught", 294, 8, K::Tenths},
    {"destination", 302, 120, K::Text},
    {"dte", 422, 1, K::Flag},
};

// Speed is a whole number here, not tenths as in the class A and class B tables, though it has the
// same 10 bits.
constexpr AisFieldRow kSarAircraft[] = {
    {"alt", 38, 12, K::Unsigned},    {"speed", 50, 10, K::Unsigned},
    {"accuracy", 60, 1, K::Flag},    {"lon", 61, 28, K::Coordinate},
    {"lat", 89, 27, K::Coordinate},  {"course", 116, 12, K::Tenths},
    {"second", 128, 6, K::Unsigned}, {"regional", 134, 8, K::Unsigned},
    {"dte", 142, 1, K::Flag},        {"assigned", 146, 1, K::Flag},
    {"raim", 147, 1, K::Flag},       {"radio", 148, 20, K::Unsigned},
};

// The width of 0 is not used: the text runs from bit 40 to the end. A message of just 40 bits
// gives an empty text.
constexpr AisFieldRow kSafetyText[] = {
    {"text", 40, 0, K::TextToEnd},
};

constexpr AisFieldRow kClassBPosition[] = {
    {"reserved", 38, 8, K::Unsigned},  {"speed", 46, 10, K::Tenths},
    {"accuracy", 56, 1, K::Flag},      {"lon", 57, 28, K::Coordinate},
    {"lat", 85, 27, K::Coordinate},    {"course", 112, 12, K::Tenths},
    {"heading", 124, 9, K::Unsigned},  {"second", 133, 6, K::Unsigned},
    {"regional", 139, 2, K::Unsigned}, {"cs", 141, 1, K::Flag},
    {"display", 142, 1, K::Flag},      {"dsc", 143, 1, K::Flag},
    {"band", 144, 1, K::Flag},         {"msg22", 145, 1, K::Flag},
    {"assigned", 146, 1, K::Flag},     {"raim", 147, 1, K::Flag},
    {"radio", 148, 20, K::Unsigned},
};

// Matches kClassBPosition up to bit 138; from there regional is 4 bits wide instead of 2 and the
// ship's static data follows.
constexpr AisFieldRow kClassBExtended[] = {
    {"reserved", 38, 8, K::Unsigned},
    {"speed", 46, 10, K::Tenths},
    {"accuracy", 56, 1, K::Flag},
    {"lon", 57, 28, K::Coordinate},
    {"lat", 85, 27, K::Coordinate},
    {"course", 112, 12, K::Tenths},
    {"heading", 124, 9, K::Unsigned},
    {"second", 133, 6, K::Unsigned},
    {"regional", 139, 4, K::Unsigned},
    {"shipname", 143, 120, K::Text},
    {"shiptype", 263, 8, K::Unsigned},
    {"to_bow", 271, 9, K::Unsigned},
    {"to_stern", 280, 9, K::Unsigned},
    {"to_port", 289, 6, K::Unsigned},
    {"to_starboard", 295, 6, K::Unsigned},
    {"epfd", 301, 4, K::Unsigned},
    {"raim", 305, 1, K::Flag},
    {"dte", 306, 1, K::Flag},
    {"assigned", 307, 1, K::Flag},
};

// The last row must stay behind the first "name" row, since its text is added to that value. It
// starts at bit 272, the minimum length, so the shortest message has no extension; one of 302 bits
// adds 30 bits, or five characters.
constexpr AisFieldRow kAidToNavigation[] = {
    {"aid_type", 38, 5, K::Unsigned},      {"name", 43, 120, K::Text},
    {"accuracy", 163, 1, K::Flag},         {"lon", 164, 28, K::Coordinate},
    {"lat", 192, 27, K::Coordinate},       {"to_bow", 219, 9, K::Unsigned},
    {"to_stern", 228, 9, K::Unsigned},     {"to_port", 237, 6, K::Unsigned},
    {"to_starboard", 243, 6, K::Unsigned}, {"epfd", 249, 4, K::Unsigned},
    {"second", 253, 6, K::Unsigned},       {"off_position", 259, 1, K::Flag},
    {"regional", 260, 8, K::Unsigned},     {"raim", 268, 1, K::Flag},
    {"virtual_aid", 269, 1, K::Flag},      {"assigned", 270, 1, K::Flag},
    {"name", 272, 0, K::NameExtension},
};

constexpr AisFieldRow kStaticPartA[] = {
    {"partno", 38, 2, K::Unsigned},
    {"shipname", 40, 120, K::Text},
};

constexpr AisFieldRow kStaticPartB[] = {
    {"partno", 38, 2, K::Unsigned},   {"shiptype", 40, 8, K::Unsigned},
    {"vendorid", 48, 18, K::Text},    {"model", 66, 4, K::Unsigned},
    {"serial", 70, 20, K::Unsigned},  {"callsign", 90, 42, K::Text},
    {"to_bow", 132, 9, K::Unsigned},  {"to_stern", 141, 9, K::Unsigned},
    {"to_port", 150, 6, K::Unsigned}, {"to_starboard", 156, 6, K::Unsigned},
};

// Equal to kStaticPartB up to bit 131. The 30 bits from 132, there four dimensions of 9 + 9 + 6 +
// 6 bits, are read here as one MMSI.
constexpr AisFieldRow kAuxiliaryCraftPartB[] = {
    {"partno", 38, 2, K::Unsigned},
    {"shiptype", 40, 8, K::Unsigned},
    {"vendorid", 48, 18, K::Text},
    {"model", 66, 4, K::Unsigned},
    {"serial", 70, 20, K::Unsigned},
    {"callsign", 90, 42, K::Text},
    {"mothership_mmsi", 132, 30, K::Unsigned},
};

// Coarser units let positions fit fewer bits: 180 degrees is 108000 tenths of a minute, within the
// 131071 that 18 signed bits reach. Speed and course are whole numbers here.
constexpr AisFieldRow kLongRange[] = {
    {"accuracy", 38, 1, K::Flag},         {"raim", 39, 1, K::Flag},
    {"status", 40, 4, K::Unsigned},       {"lon", 44, 18, K::CoarseCoordinate},
    {"lat", 62, 17, K::CoarseCoordinate}, {"speed", 79, 6, K::Unsigned},
    {"course", 85, 9, K::Unsigned},       {"gnss", 94, 1, K::Flag},
};

// A part of -1 matches any part. Type 24 has rows for parts 0 and 1 alone, so parts 2 and 3 find
// no row and give just the header values.
constexpr AisTypeRow kTypes[] = {
    {1, -1, "Class A position report", 168, 173, kClassAPosition},
    {2, -1, "Class A position report", 168, 173, kClassAPosition},
    {3, -1, "Class A position report", 168, 173, kClassAPosition},
    {4, -1, "Base station report", 168, 173, kBaseStation},
    {5, -1, "Static and voyage data", 424, 429, kStaticAndVoyage},
    {9, -1, "SAR aircraft position report", 168, 173, kSarAircraft},
    {14, -1, "Safety-related broadcast", 40, 1013, kSafetyText},
    {18, -1, "Class B position report", 168, 173, kClassBPosition},
    {19, -1, "Class B extended position report", 312, 317, kClassBExtended},
    {21, -1, "Aid to navigation report", 272, 365, kAidToNavigation},
    // Part A is 160 bits; many transmitters pad it to the 168 of part B.
    {24, 0, "Class B static data, part A", 160, 173, kStaticPartA},
    {24, 1, "Class B static data, part B", 168, 173, kStaticPartB, kAuxiliaryCraftPartB},
    {27, -1, "Long-range position report", 96, 101, kLongRange},
};

}  // namespace

std::span<const AisFieldRow> aisHeaderFields() {
  return kHeader;
}

std::span<const AisTypeRow> aisTypeRows() {
  return kTypes;
}

std::span<const AisFieldRow> aisFieldsOf(const AisTypeRow& row, std::uint32_t mmsi) {
  // The leading two of nine digits decide: 981234567 / 10000000 is 98. Rows without an auxiliary
  // table keep their usual fields even then.
  const bool auxiliaryCraft = mmsi / 10000000 == 98;
  return auxiliaryCraft && !row.auxiliaryCraftFields.empty() ? row.auxiliaryCraftFields
                                                             : row.fields;
}

// The first matching row wins, so two rows must not cover the same type and part.
const AisTypeRow* aisTypeRow(int type, int part) {
  for (const AisTypeRow& row : kTypes) {
    if (row.type == type && (row.part < 0 || row.part == part)) return &row;
  }
  return nullptr;
}
