// The AIS message types this system decodes field by field: each type's fields listed once, by
// bit position, width and how the bits are read, with gpsd's JSON names and scaling.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class AisFieldKind : std::uint8_t {
  Unsigned,
  Signed,
  Flag,
  Text,              // 6-bit characters, trailing "@" and spaces dropped
  TextToEnd,         // 6-bit characters up to the end of the message
  Tenths,            // unsigned, in tenths
  Coordinate,        // signed, in 1/10000 minute: degrees
  CoarseCoordinate,  // signed, in 1/10 minute: degrees
  Turn,              // signed rate of turn indicator: degrees per minute
  Timestamp,         // year, month, day, hour, minute, second: "YYYY-MM-DDThh:mm:ssZ"
  Eta,               // month, day, hour, minute: "MM-DDThh:mmZ"
  NameExtension,     // 6-bit characters up to the end, joined onto the field "name"
};

struct AisFieldRow {
  std::string_view name;
  std::uint16_t start;
  std::uint16_t width;  // for TextToEnd and NameExtension: none
  AisFieldKind kind;
};

struct AisTypeRow {
  int type;
  int part;  // type 24: part number (0 A, 1 B); otherwise -1
  std::string_view title;
  std::uint16_t minimumBits;
  std::uint16_t maximumBits;  // a message may run up to 5 bits over its type's length
  std::span<const AisFieldRow> fields;
  // Type 24 part B of an auxiliary craft (MMSI 98MIDxxxx): its mother ship's MMSI where the
  // dimensions stand otherwise. Empty for every other row.
  std::span<const AisFieldRow> auxiliaryCraftFields = {};
};

// type, repeat, mmsi: the start of every message.
std::span<const AisFieldRow> aisHeaderFields();
// The row of a message's type (and, for type 24, its part), or nullptr.
const AisTypeRow* aisTypeRow(int type, int part);
// Every row, in type order.
std::span<const AisTypeRow> aisTypeRows();
// The fields of a message of row's type from the station mmsi.
std::span<const AisFieldRow> aisFieldsOf(const AisTypeRow& row, std::uint32_t mmsi);
