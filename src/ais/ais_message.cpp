/*
 * Turns the joined bits of one AIS message into named values, driven by field tables instead of
 * code for each message type. decodeAisMessage reads the header rows, looks up the type's row,
 * checks the length against it and passes the type's field rows to read, which adds to the
 * message's values. The order of the rows counts, because a name extension is joined onto a value
 * read before it. Value names are views of the tables' literals, so they outlive the message.
 */
#include "ais/ais_message.h"

#include <cmath>
#include <cstdio>

#include "ais/ais_message_table.h"

namespace {

constexpr std::size_t kHeaderBits = 38;

double turnOf(std::int32_t indicator) {
  // -128 (not available) and +-127 (more than 5 degrees per 30 s) keep their codes.
  if (indicator <= -127 || indicator >= 127) return indicator;
  const double root = indicator / 4.733;
  // Squaring loses the sign, so copysign puts it back: -47 / 4.733 is -9.93, squared 98.6, rounded
  // 99, returned as -99.
  return std::copysign(std::round(root * root), indicator);
}

std::string timestampOf(const AisBits& bits, std::size_t start) {
  char text[32];
  // Parts are printed as sent, without a range check. Even the largest 14-bit year, 16383, makes
  // only 21 characters, which the buffer holds.
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", bits.unsignedAt(start, 14),
                bits.unsignedAt(start + 14, 4), bits.unsignedAt(start + 18, 5),
                bits.unsignedAt(start + 23, 5), bits.unsignedAt(start + 28, 6),
                bits.unsignedAt(start + 34, 6));
  return text;
}

std::string etaOf(const AisBits& bits, std::size_t start) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02uT%02u:%02uZ", bits.unsignedAt(start, 4),
                bits.unsignedAt(start + 4, 5), bits.unsignedAt(start + 9, 5),
                bits.unsignedAt(start + 14, 6));
  return text;
}

void read(const AisBits& bits, const AisFieldRow& row, std::vector<AisValue>& out) {
  using K = AisFieldKind;
  if (row.kind == K::NameExtension) {
    if (bits.size() <= row.start) return;
    for (AisValue& value : out) {
      if (value.name == row.name) value.text += bits.textAt(row.start, bits.size() - row.start);
    }
    return;
  }
  // A field the message is too short to hold is left out.
  if (row.start + row.width > bits.size()) return;
  AisValue value;
  value.name = row.name;
  switch (row.kind) {
    case K::Unsigned:
      value.number = bits.unsignedAt(row.start, row.width);
      break;
    case K::Signed:
      value.number = bits.signedAt(row.start, row.width);
      break;
    case K::Flag:
      value.kind = AisValue::Kind::Flag;
      value.number = bits.unsignedAt(row.start, 1);
      break;
    case K::Text:
      value.kind = AisValue::Kind::Text;
      value.text = bits.textAt(row.start, row.width);
      break;
    case K::TextToEnd:
      value.kind = AisValue::Kind::Text;
      // The length check above puts the end at or past start, so this length cannot fall below
      // zero.
      value.text = bits.textAt(row.start, bits.size() - row.start);
      break;
    case K::Tenths:
      value.kind = AisValue::Kind::Real;
      value.number = bits.unsignedAt(row.start, row.width) / 10.0;
      break;
    case K::Coordinate:
      value.kind = AisValue::Kind::Real;
      // A degree is 60 minutes of 10000 parts: 2700000 gives 4.5.
      value.number = bits.signedAt(row.start, row.width) / 600000.0;
      break;
    case K::CoarseCoordinate:
      value.kind = AisValue::Kind::Real;
      value.number = bits.signedAt(row.start, row.width) / 600.0;
      break;
    case K::Turn:
      value.number = turnOf(bits.signedAt(row.start, row.width));
      break;
    case K::Timestamp:
      value.kind = AisValue::Kind::Text;
      value.text = timestampOf(bits, row.start);
      break;
    case K::Eta:
      value.kind = AisValue::Kind::Text;
      value.text = etaOf(bits, row.start);
      break;
    // Handled before the switch; listed so that the switch names every kind.
    case K::NameExtension:
      break;
  }
  out.push_back(std::move(value));
}

}  // namespace

const AisValue* AisMessage::find(std::string_view name) const {
  for (const AisValue& value : values) {
    if (value.name == name) return &value;
  }
  return nullptr;
}

// A text field gives otherwise, just as a missing one does; a flag gives 0 or 1.
double AisMessage::number(std::string_view name, double otherwise) const {
  const AisValue* value = find(name);
  return value != nullptr && value->kind != AisValue::Kind::Text ? value->number : otherwise;
}

// The view points into the message's own value, so it must not be used after values changes.
std::string_view AisMessage::text(std::string_view name) const {
  const AisValue* value = find(name);
  return value != nullptr ? std::string_view(value->text) : std::string_view();
}

bool decodeAisMessage(const AisBits& bits, AisMessage& out) {
  out.values.clear();
  out.error.clear();
  if (bits.size() < kHeaderBits) return false;
  for (const AisFieldRow& row : aisHeaderFields()) read(bits, row, out.values);
  out.type = static_cast<int>(bits.unsignedAt(0, 6));
  out.mmsi = bits.unsignedAt(8, 30);
  // Bits 38 and 39 are a part number only in type 24; rows of other types match whatever they
  // hold.
  const AisTypeRow* type = aisTypeRow(out.type, static_cast<int>(bits.unsignedAt(38, 2)));
  if (type == nullptr) return true;
  if (bits.size() < type->minimumBits || bits.size() > type->maximumBits) {
    out.error = std::to_string(type->minimumBits) + " to " + std::to_string(type->maximumBits) +
                " bits expected, " + std::to_string(bits.size()) + " received";
    // Still true: the header values stand, and error tells why the rest is missing.
    return true;
  }
  for (const AisFieldRow& row : aisFieldsOf(*type, out.mmsi)) read(bits, row, out.values);
  return true;
}
