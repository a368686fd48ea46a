// One decoded AIS message: its fields by name, in the order of its type's table row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ais/ais_bits.h"

struct AisValue {
  enum class Kind { Integer, Real, Flag, Text };

  std::string_view name;
  Kind kind = Kind::Integer;
  double number = 0.0;  // Integer, Real; Flag: 0 or 1
  std::string text;     // Text
};

struct AisMessage {
  int type = 0;
  std::uint32_t mmsi = 0;
  // type, repeat, mmsi, then the type's fields (only these three for a type not in the table).
  std::vector<AisValue> values;
  // Empty, or why the type's fields were not read ("424 to 429 bits expected, 420 received").
  std::string error;

  // The value of a field, or nullptr.
  const AisValue* find(std::string_view name) const;
  double number(std::string_view name, double otherwise = 0.0) const;
  std::string_view text(std::string_view name) const;
};

// Reads a whole message's bits. False when it is too short to hold type, repeat and MMSI.
bool decodeAisMessage(const AisBits& bits, AisMessage& out);
