// The UBX messages we read and write, each one's fields listed once, in payload order, with
// u-blox's names. Offsets follow from the order and the types. A field's value in the table's
// unit is its raw integer times scale: degrees for lon/lat, metres for heights, u-blox's own
// units (ms, cm, mm/s, 0.01 for DOPs) elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class UbxType : std::uint8_t { U1, I1, X1, U2, I2, X2, U4, I4, X4, Ch };

struct UbxField {
  std::string_view name;  // "reserved..." fields are skipped in output
  UbxType type;
  double scale = 1;
  std::uint16_t count = 1;  // of U1 bytes or characters (Ch)
};

constexpr std::size_t ubxFieldSize(const UbxField& field) {
  switch (field.type) {
    case UbxType::U2:
    case UbxType::I2:
    case UbxType::X2:
      return 2;
    case UbxType::U4:
    case UbxType::I4:
    case UbxType::X4:
      return 4;
    default:
      return field.count;  // bytes and characters
  }
}
bool ubxFieldShown(const UbxField& field);

struct UbxMessageView;

struct UbxMessageInfo {
  std::string_view name;  // "NAV-PVT"
  std::uint8_t messageClass;
  std::uint8_t messageId;
  std::span<const UbxField> fields;
  // A block repeated to the payload's end (satellites, extensions), or none.
  std::span<const UbxField> block;
  std::string_view blockName;  // its key in output: "svs"
  // The field of the fixed part that counts the blocks, or "".
  std::string_view countField;
  // The English description of a whole message.
  void (*describe)(const UbxMessageView& message, std::string& out);
  // Byte sizes of the fixed part and of one block, from the fields (filled in by the table).
  std::size_t fixedSize = 0;
  std::size_t blockSize = 0;
};

std::span<const UbxMessageInfo> ubxCatalogue();
const UbxMessageInfo* findUbxMessage(std::uint8_t messageClass, std::uint8_t messageId);
const UbxMessageInfo* findUbxMessage(std::string_view name);

// Byte sizes of the fixed part and of one block.
inline std::size_t ubxFixedSize(const UbxMessageInfo& info) {
  return info.fixedSize;
}
inline std::size_t ubxBlockSize(const UbxMessageInfo& info) {
  return info.blockSize;
}
// A field of the fixed part (or of the block) and its offset there; null when there is none.
const UbxField* ubxFindField(std::span<const UbxField> fields, std::string_view name,
                             std::size_t& offset);

// "NAV" for 0x01, or "" for a class we do not name.
std::string_view ubxClassName(std::uint8_t messageClass);
// "NAV-PVT", or "UBX 0x01-0x99" style names for messages outside the catalogue:
// "NAV-0x99" when the class is known, "0x99-0x01" otherwise.
std::string ubxMessageName(std::uint8_t messageClass, std::uint8_t messageId);

// The value of a field (in the table's unit) read from payload at offset; text for Ch fields.
double ubxReadField(std::string_view payload, std::size_t offset, const UbxField& field);
// Writes value (in the table's unit, rounded to the raw integer) into payload at offset.
void ubxWriteField(std::string& payload, std::size_t offset, const UbxField& field, double value);
