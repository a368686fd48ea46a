/*
 * Holds the field tables of the UBX messages and the functions that look messages and fields up,
 * name them, and read or write single values. Field sizes are added up at compile time into the
 * size of a message's fixed part and of its repeated block, and ubxFindField adds them again to
 * get an offset, so the order and types in a table are the wire layout. A caller finds the
 * message, then the field and its offset, then reads or writes there. The tables are constant, so
 * pointers and spans into them stay valid.
 */
#include "ubx/ubx_catalogue.h"

#include <cmath>
#include <cstdio>

#include "ubx/ubx_descriptions.h"
#include "ubx/ubx_frame.h"

namespace {

using T = UbxType;

// Fields given no scale, such as hAcc and velN, keep 1 and reach callers in the raw unit: a height
// of 545123 becomes 545.123 m, but an hAcc of 2500 stays 2500 mm.
constexpr double kDeg7 = 1e-7;   // lon, lat
constexpr double kDeg5 = 1e-5;   // headings
constexpr double kMetre = 1e-3;  // heights, given in mm
constexpr double kDop = 0.01;

// clang-format off
constexpr UbxField kNavPvt[] = {
  {"iTOW", T::U4}, {"year", T::U2}, {"month", T::U1}, {"day", T::U1}, {"hour", T::U1},
  {"min", T::U1}, {"sec", T::U1}, {"valid", T::X1}, {"tAcc", T::U4}, {"nano", T::I4},
  {"fixType", T::U1}, {"flags", T::X1}, {"flags2", T::X1}, {"numSV", T::U1},
  {"lon", T::I4, kDeg7}, {"lat", T::I4, kDeg7}, {"height", T::I4, kMetre},
  {"hMSL", T::I4, kMetre}, {"hAcc", T::U4}, {"vAcc", T::U4}, {"velN", T::I4}, {"velE", T::I4},
  {"velD", T::I4}, {"gSpeed", T::I4}, {"headMot", T::I4, kDeg5}, {"sAcc", T::U4},
  {"headAcc", T::U4, kDeg5}, {"pDOP", T::U2, kDop}, {"flags3", T::X1},
  {"reserved1", T::U1, 1, 5}, {"headVeh", T::I4, kDeg5}, {"magDec", T::I2, 1e-2},
  {"magAcc", T::U2, 1e-2},
};
constexpr UbxField kNavPosllh[] = {
  {"iTOW", T::U4}, {"lon", T::I4, kDeg7}, {"lat", T::I4, kDeg7}, {"height", T::I4, kMetre},
  {"hMSL", T::I4, kMetre}, {"hAcc", T::U4}, {"vAcc", T::U4},
};
// The speeds here are in cm/s, while NAV-PVT gives mm/s, so code that prints them needs a
// different divisor for each.
constexpr UbxField kNavVelned[] = {
  {"iTOW", T::U4}, {"velN", T::I4}, {"velE", T::I4}, {"velD", T::I4}, {"speed", T::U4},
  {"gSpeed", T::U4}, {"heading", T::I4, kDeg5}, {"sAcc", T::U4}, {"cAcc", T::U4, kDeg5},
};
constexpr UbxField kNavSol[] = {
  {"iTOW", T::U4}, {"fTOW", T::I4}, {"week", T::I2}, {"gpsFix", T::U1}, {"flags", T::X1},
  {"ecefX", T::I4}, {"ecefY", T::I4}, {"ecefZ", T::I4}, {"pAcc", T::U4}, {"ecefVX", T::I4},
  {"ecefVY", T::I4}, {"ecefVZ", T::I4}, {"sAcc", T::U4}, {"pDOP", T::U2, kDop},
  {"reserved1", T::U1}, {"numSV", T::U1}, {"reserved2", T::U1, 1, 4},
};
constexpr UbxField kNavDop[] = {
  {"iTOW", T::U4}, {"gDOP", T::U2, kDop}, {"pDOP", T::U2, kDop}, {"tDOP", T::U2, kDop},
  {"vDOP", T::U2, kDop}, {"hDOP", T::U2, kDop}, {"nDOP", T::U2, kDop}, {"eDOP", T::U2, kDop},
};
constexpr UbxField kNavSat[] = {
  {"iTOW", T::U4}, {"version", T::U1}, {"numSvs", T::U1}, {"reserved1", T::U1, 1, 2},
};
// One satellite takes 1 + 1 + 1 + 1 + 2 + 2 + 4 = 12 bytes after the 8 of the fixed part, so three
// make a payload of 44.
constexpr UbxField kNavSatBlock[] = {
  {"gnssId", T::U1}, {"svId", T::U1}, {"cno", T::U1}, {"elev", T::I1}, {"azim", T::I2},
  {"prRes", T::I2, 0.1}, {"flags", T::X4},
};
constexpr UbxField kNavSvinfo[] = {
  {"iTOW", T::U4}, {"numCh", T::U1}, {"globalFlags", T::X1}, {"reserved1", T::U1, 1, 2},
};
// Also 12 bytes, yet not interchangeable with kNavSatBlock: flags is one byte, prRes four, and
// svid has a small i, which matters because lookup is by exact name.
constexpr UbxField kNavSvinfoBlock[] = {
  {"chn", T::U1}, {"svid", T::U1}, {"flags", T::X1}, {"quality", T::X1}, {"cno", T::U1},
  {"elev", T::I1}, {"azim", T::I2}, {"prRes", T::I4},
};
constexpr UbxField kNavStatus[] = {
  {"iTOW", T::U4}, {"gpsFix", T::U1}, {"flags", T::X1}, {"fixStat", T::X1}, {"flags2", T::X1},
  {"ttff", T::U4}, {"msss", T::U4},
};
// fTOW is a signed nanosecond remainder to add to iTOW, which is in milliseconds.
constexpr UbxField kNavTimegps[] = {
  {"iTOW", T::U4}, {"fTOW", T::I4}, {"week", T::I2}, {"leapS", T::I1}, {"valid", T::X1},
  {"tAcc", T::U4},
};
constexpr UbxField kNavTimeutc[] = {
  {"iTOW", T::U4}, {"tAcc", T::U4}, {"nano", T::I4}, {"year", T::U2}, {"month", T::U1},
  {"day", T::U1}, {"hour", T::U1}, {"min", T::U1}, {"sec", T::U1}, {"valid", T::X1},
};
constexpr UbxField kNavEoe[] = {{"iTOW", T::U4}};
constexpr UbxField kMonVer[] = {{"swVersion", T::Ch, 1, 30}, {"hwVersion", T::Ch, 1, 10}};
constexpr UbxField kMonVerBlock[] = {{"extension", T::Ch, 1, 30}};
// The class field is clsID here and msgClass in kCfgMsg, so code that reads both has to be told
// which name to use.
constexpr UbxField kAck[] = {{"clsID", T::U1}, {"msgID", T::U1}};
constexpr UbxField kCfgMsg[] = {{"msgClass", T::U1}, {"msgID", T::U1}};
// One byte per rate: a payload of 3 bytes holds one rate, one of 8 holds six.
constexpr UbxField kCfgMsgBlock[] = {{"rate", T::U1}};
constexpr UbxField kCfgPrt[] = {
  {"portID", T::U1}, {"reserved1", T::U1}, {"txReady", T::X2}, {"mode", T::X4},
  {"baudRate", T::U4}, {"inProtoMask", T::X2}, {"outProtoMask", T::X2}, {"flags", T::X2},
  {"reserved2", T::U1, 1, 2},
};
constexpr UbxField kCfgRate[] = {{"measRate", T::U2}, {"navRate", T::U2}, {"timeRef", T::U2}};
constexpr UbxField kCfgValset[] = {{"version", T::U1}, {"layers", T::X1}, {"reserved0", T::U1, 1, 2}};
// Keys and values are not split up: a block is one byte, so the number of blocks is the number of
// bytes after the fixed 4.
constexpr UbxField kCfgValsetBlock[] = {{"cfgData", T::U1}};

// An empty block gives blockSize 0, by which the decoder knows that the length must equal the
// fixed size.
constexpr std::span<const UbxField> kNone;

constexpr std::size_t sizeOf(std::span<const UbxField> fields) {
  std::size_t size = 0;
  for (const UbxField& field : fields) size += ubxFieldSize(field);
  return size;
}

// A catalogue row with its sizes worked out from its fields.
constexpr UbxMessageInfo row(UbxMessageInfo info) {
  info.fixedSize = sizeOf(info.fields);
  info.blockSize = sizeOf(info.block);
  return info;
}

// The names are more than labels: isUbxPoll compares them with CFG-PRT and CFG-MSG. A count field
// must be spelled as in the fixed part, like numCh and numSvs, since the decoder reads it by that
// name.
constexpr UbxMessageInfo kCatalogue[] = {
  row({"NAV-POSLLH", 0x01, 0x02, kNavPosllh, kNone, "", "", describeNavPosllh}),
  row({"NAV-STATUS", 0x01, 0x03, kNavStatus, kNone, "", "", describeNavStatus}),
  row({"NAV-DOP", 0x01, 0x04, kNavDop, kNone, "", "", describeNavDop}),
  row({"NAV-SOL", 0x01, 0x06, kNavSol, kNone, "", "", describeNavSol}),
  row({"NAV-PVT", 0x01, 0x07, kNavPvt, kNone, "", "", describeNavPvt}),
  row({"NAV-VELNED", 0x01, 0x12, kNavVelned, kNone, "", "", describeNavVelned}),
  row({"NAV-TIMEGPS", 0x01, 0x20, kNavTimegps, kNone, "", "", describeNavTimegps}),
  row({"NAV-TIMEUTC", 0x01, 0x21, kNavTimeutc, kNone, "", "", describeNavTimeutc}),
  row({"NAV-SVINFO", 0x01, 0x30, kNavSvinfo, kNavSvinfoBlock, "svs", "numCh", describeNavSvinfo}),
  row({"NAV-SAT", 0x01, 0x35, kNavSat, kNavSatBlock, "svs", "numSvs", describeNavSat}),
  row({"NAV-EOE", 0x01, 0x61, kNavEoe, kNone, "", "", describeNavEoe}),
  row({"ACK-NAK", 0x05, 0x00, kAck, kNone, "", "", describeNak}),
  row({"ACK-ACK", 0x05, 0x01, kAck, kNone, "", "", describeAck}),
  row({"CFG-PRT", 0x06, 0x00, kCfgPrt, kNone, "", "", describeCfgPrt}),
  row({"CFG-MSG", 0x06, 0x01, kCfgMsg, kCfgMsgBlock, "rates", "", describeCfgMsg}),
  row({"CFG-RATE", 0x06, 0x08, kCfgRate, kNone, "", "", describeCfgRate}),
  row({"CFG-VALSET", 0x06, 0x8A, kCfgValset, kCfgValsetBlock, "cfgData", "", describeCfgValset}),
  row({"MON-VER", 0x0A, 0x04, kMonVer, kMonVerBlock, "extensions", "", describeMonVer}),
};

// Messages we only name.
struct NamedMessage {
  std::uint8_t messageClass;
  std::uint8_t messageId;
  std::string_view name;
};
// A message listed here gets a name but no entry from findUbxMessage, so it decodes to its name
// and length alone.
constexpr NamedMessage kNamedOnly[] = {
  {0x01, 0x01, "NAV-POSECEF"}, {0x01, 0x11, "NAV-VELECEF"}, {0x01, 0x13, "NAV-HPPOSECEF"},
  {0x01, 0x14, "NAV-HPPOSLLH"}, {0x01, 0x22, "NAV-CLOCK"}, {0x01, 0x26, "NAV-TIMELS"},
  {0x01, 0x32, "NAV-SBAS"}, {0x01, 0x34, "NAV-ORB"}, {0x01, 0x36, "NAV-COV"},
  {0x01, 0x3C, "NAV-RELPOSNED"}, {0x01, 0x43, "NAV-SIG"}, {0x01, 0x09, "NAV-ODO"},
  {0x02, 0x13, "RXM-SFRBX"}, {0x02, 0x15, "RXM-RAWX"}, {0x06, 0x8B, "CFG-VALGET"},
  {0x06, 0x8C, "CFG-VALDEL"}, {0x06, 0x04, "CFG-RST"}, {0x06, 0x09, "CFG-CFG"},
  {0x06, 0x3E, "CFG-GNSS"}, {0x06, 0x24, "CFG-NAV5"}, {0x0A, 0x09, "MON-HW"},
  {0x0A, 0x0B, "MON-HW2"}, {0x0A, 0x07, "MON-RXBUF"}, {0x0A, 0x08, "MON-TXBUF"},
  {0x0A, 0x28, "MON-GNSS"}, {0x0A, 0x38, "MON-RF"}, {0x0A, 0x36, "MON-COMMS"},
  {0x0D, 0x01, "TIM-TP"}, {0x0D, 0x03, "TIM-TM2"}, {0x27, 0x03, "SEC-UNIQID"},
};
// clang-format on

struct ClassName {
  std::uint8_t messageClass;
  std::string_view name;
};
constexpr ClassName kClasses[] = {
    {0x01, "NAV"}, {0x02, "RXM"}, {0x04, "INF"}, {0x05, "ACK"}, {0x06, "CFG"},
    {0x09, "UPD"}, {0x0A, "MON"}, {0x0B, "AID"}, {0x0D, "TIM"}, {0x10, "ESF"},
    {0x13, "MGA"}, {0x21, "LOG"}, {0x27, "SEC"}, {0x28, "HNR"},
};

bool isSigned(UbxType type) {
  return type == UbxType::I1 || type == UbxType::I2 || type == UbxType::I4;
}

std::string hexByte(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

bool ubxFieldShown(const UbxField& field) {
  // The prefix decides, so reserved0, reserved1 and reserved2 are all hidden, though their bytes
  // still count in the offsets.
  return !field.name.starts_with("reserved");
}

std::span<const UbxMessageInfo> ubxCatalogue() {
  return kCatalogue;
}

const UbxMessageInfo* findUbxMessage(std::uint8_t messageClass, std::uint8_t messageId) {
  for (const UbxMessageInfo& info : kCatalogue) {
    if (info.messageClass == messageClass && info.messageId == messageId) return &info;
  }
  return nullptr;
}

const UbxMessageInfo* findUbxMessage(std::string_view name) {
  for (const UbxMessageInfo& info : kCatalogue) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

const UbxField* ubxFindField(std::span<const UbxField> fields, std::string_view name,
                             std::size_t& offset) {
  // For lat in kNavPosllh, iTOW and lon are passed first, giving 4 + 4 = 8. offset is written only
  // on a match, so test the returned pointer before using it.
  std::size_t at = 0;
  for (const UbxField& field : fields) {
    if (field.name == name) {
      offset = at;
      return &field;
    }
    at += ubxFieldSize(field);
  }
  return nullptr;
}

std::string_view ubxClassName(std::uint8_t messageClass) {
  for (const ClassName& entry : kClasses) {
    if (entry.messageClass == messageClass) return entry.name;
  }
  return {};
}

std::string ubxMessageName(std::uint8_t messageClass, std::uint8_t messageId) {
  // Goes from the most to the least known: catalogue, names only, class name with a hex id, both
  // in hex. 0x02 with 0x14 is in neither table and gives RXM-0x14.
  if (const UbxMessageInfo* info = findUbxMessage(messageClass, messageId)) {
    return std::string(info->name);
  }
  for (const NamedMessage& entry : kNamedOnly) {
    if (entry.messageClass == messageClass && entry.messageId == messageId) {
      return std::string(entry.name);
    }
  }
  const std::string_view className = ubxClassName(messageClass);
  return (className.empty() ? hexByte(messageClass) : std::string(className)) + "-" +
         hexByte(messageId);
}

double ubxReadField(std::string_view payload, std::size_t offset, const UbxField& field) {
  if (field.type == UbxType::Ch) return 0;
  const std::size_t size = ubxFieldSize(field);
  if (field.count > 1) return 0;  // byte arrays have no one value
  const std::uint32_t raw = ubxReadUnsigned(payload, offset, size);
  double value = raw;
  if (isSigned(field.type)) {
    // Moves the field's sign bit up to bit 31 and shifts back to extend it. A two-byte 0xFFFE
    // becomes 0xFFFE0000, then -2; four-byte fields shift by 0.
    const int shift = static_cast<int>(32 - 8 * size);
    value = static_cast<std::int32_t>(raw << shift) >> shift;
  }
  return value * field.scale;
}

// Replaces bytes and never appends, so payload must already reach offset plus the field's size.
// The field must be a single number, not text or a byte array.
void ubxWriteField(std::string& payload, std::size_t offset, const UbxField& field, double value) {
  const std::size_t size = ubxFieldSize(field);
  // 12.3456 m at scale 0.001 gives 12345.6, rounded to 12346; the casts below alone would cut it
  // to 12345.
  const double scaled = std::round(value / field.scale);
  std::uint32_t raw = 0;
  if (isSigned(field.type)) {
    // For two bytes limit is 32768, so the range is -32768 to 32767. fmin returns its other
    // argument for a NaN, which so becomes the upper end. The step through int64 gives a negative
    // number its two's complement bits; a negative double cannot be cast straight to unsigned.
    const double limit = std::ldexp(1.0, static_cast<int>(8 * size - 1));
    raw = static_cast<std::uint32_t>(
        static_cast<std::int64_t>(std::fmax(-limit, std::fmin(limit - 1, scaled))));
  } else {
    const double limit = std::ldexp(1.0, static_cast<int>(8 * size)) - 1;
    raw = static_cast<std::uint32_t>(std::fmax(0, std::fmin(limit, scaled)));
  }
  for (std::size_t i = 0; i < size; ++i) {
    payload[offset + i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
  }
}
