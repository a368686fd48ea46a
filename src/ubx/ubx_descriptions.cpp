/*
 * Writes the English sentences for decoded UBX messages. The catalogue points to the describe
 * functions, and UbxDecoder calls one after its length check, never for a poll. They append to the
 * caller's string without clearing it, and fetch values by field name, so the names must match the
 * catalogue tables. Fields with a scale there arrive converted; others are raw, and the divisions
 * by 100 or 1000 here turn them into metres, seconds or metres per second.
 */
#include "ubx/ubx_descriptions.h"

#include <cmath>
#include <cstdio>

#include "ubx/ubx_catalogue.h"
#include "ubx/ubx_message_view.h"

namespace {

void add(std::string& out, const char* format, auto... values) {
  char text[200];
  const int length = std::snprintf(text, sizeof text, format, values...);
  // snprintf returns the length the whole text would have had, so the copy is capped at the 199
  // characters that fit. Texts of open length, such as the MON-VER extensions, go straight to out
  // instead.
  if (length > 0) out.append(text, std::min<std::size_t>(length, sizeof text - 1));
}

// Field values arrive as double; rounding keeps one a hair under an integer from dropping by one.
// The result must fit an int, so the 32-bit flags of NAV-SAT are cast to unsigned instead.
int whole(double value) {
  return static_cast<int>(std::lround(value));
}

const char* fixTypeName(int fixType) {
  switch (fixType) {
    case 1:
      return "dead reckoning only";
    case 2:
      return "2D fix";
    case 3:
      return "3D fix";
    case 4:
      return "GNSS and dead reckoning fix";
    case 5:
      return "time only fix";
    default:
      return "no fix";
  }
}

const char* gnssName(int gnssId) {
  switch (gnssId) {
    case 0:
      return "GPS";
    case 1:
      return "SBAS";
    case 2:
      return "Galileo";
    case 3:
      return "BeiDou";
    case 4:
      return "IMES";
    case 5:
      return "QZSS";
    case 6:
      return "GLONASS";
    case 7:
      return "NavIC";
    default:
      return "unknown system";
  }
}

void latLon(std::string& out, double lat, double lon) {
  // The sign moves into the letter: -33.8688197 prints as 33.8688197 S, and 0 as N or E. Seven
  // decimals match the 1e-7 degree step of the raw value.
  add(out, "latitude %.7f %c, longitude %.7f %c", std::fabs(lat), lat < 0 ? 'S' : 'N',
      std::fabs(lon), lon < 0 ? 'W' : 'E');
}

void timeOfWeek(std::string& out, const UbxMessageView& m) {
  // iTOW is in milliseconds: 345600500 prints as 345600.500 s.
  add(out, "GPS time of week %.3f s", m.value("iTOW") / 1000);
}

void utcTime(std::string& out, const UbxMessageView& m) {
  add(out, "%04d-%02d-%02d %02d:%02d:%02d UTC", whole(m.value("year")), whole(m.value("month")),
      whole(m.value("day")), whole(m.value("hour")), whole(m.value("min")), whole(m.value("sec")));
}

// The message that an ACK or CFG-MSG names by its class field and msgID.
std::string messageName(const UbxMessageView& m, std::string_view classField) {
  return ubxMessageName(static_cast<std::uint8_t>(m.value(classField)),
                        static_cast<std::uint8_t>(m.value("msgID")));
}

}  // namespace

void describeNavPvt(const UbxMessageView& m, std::string& out) {
  out += "Position, velocity and time: ";
  utcTime(out, m);
  // Both low bits must be set: a valid of 0x01 still brings the remark.
  if ((whole(m.value("valid")) & 0x03) != 0x03) out += " (not yet valid)";
  add(out, ", %s", fixTypeName(whole(m.value("fixType"))));
  if ((whole(m.value("flags")) & 0x01) == 0) out += " (not valid)";
  add(out, ", %d satellites used, ", whole(m.value("numSV")));
  latLon(out, m.value("lat"), m.value("lon"));
  // height, hMSL, headMot and pDOP are scaled by the table; the accuracies and gSpeed come in mm
  // and mm/s, so an hAcc of 2500 prints as 2.5 m.
  add(out,
      ", height %.3f m above the ellipsoid, %.3f m above sea level, accuracy %.1f m horizontal, "
      "%.1f m vertical, ground speed %.3f m/s, heading of motion %.5f degrees, PDOP %.2f.",
      m.value("height"), m.value("hMSL"), m.value("hAcc") / 1000, m.value("vAcc") / 1000,
      m.value("gSpeed") / 1000, m.value("headMot"), m.value("pDOP"));
}

void describeNavPosllh(const UbxMessageView& m, std::string& out) {
  out += "Geodetic position: ";
  latLon(out, m.value("lat"), m.value("lon"));
  add(out,
      ", height %.3f m above the ellipsoid, %.3f m above sea level, accuracy %.1f m "
      "horizontal, %.1f m vertical, ",
      m.value("height"), m.value("hMSL"), m.value("hAcc") / 1000, m.value("vAcc") / 1000);
  timeOfWeek(out, m);
  out += ".";
}

void describeNavVelned(const UbxMessageView& m, std::string& out) {
  // Speeds are in cm/s here: 1234 is 12.34 m/s. The divisor of 1000 used for NAV-PVT would make
  // them ten times too small.
  add(out,
      "Velocity: north %.2f m/s, east %.2f m/s, down %.2f m/s, ground speed %.2f m/s, "
      "heading %.5f degrees, ",
      m.value("velN") / 100, m.value("velE") / 100, m.value("velD") / 100, m.value("gSpeed") / 100,
      m.value("heading"));
  timeOfWeek(out, m);
  out += ".";
}

void describeNavSol(const UbxMessageView& m, std::string& out) {
  add(out, "Navigation solution: %s", fixTypeName(whole(m.value("gpsFix"))));
  if ((whole(m.value("flags")) & 0x01) == 0) out += " (not valid)";
  // Positions and accuracy are in cm, so 100 makes metres; pDOP needs no division because the
  // table already scales it by 0.01.
  add(out,
      ", %d satellites used, earth-centred position X %.2f m, Y %.2f m, Z %.2f m, "
      "accuracy %.2f m, PDOP %.2f, GPS week %d, ",
      whole(m.value("numSV")), m.value("ecefX") / 100, m.value("ecefY") / 100,
      m.value("ecefZ") / 100, m.value("pAcc") / 100, m.value("pDOP"), whole(m.value("week")));
  timeOfWeek(out, m);
  out += ".";
}

void describeNavDop(const UbxMessageView& m, std::string& out) {
  add(out,
      "Dilution of precision: geometric %.2f, position %.2f, time %.2f, vertical %.2f, "
      "horizontal %.2f, north %.2f, east %.2f.",
      m.value("gDOP"), m.value("pDOP"), m.value("tDOP"), m.value("vDOP"), m.value("hDOP"),
      m.value("nDOP"), m.value("eDOP"));
}

void describeNavSat(const UbxMessageView& m, std::string& out) {
  const std::size_t count = m.blockCount();
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // flags has 32 bits here and can exceed an int, so it does not go through whole. Bit 3 marks a
    // satellite in use; the count needs its own loop because it is printed before the list.
    if ((static_cast<std::uint32_t>(m.blockValue(i, "flags")) & 0x08) != 0) ++used;
  }
  add(out, "Satellites: %zu in view, %zu used", count, used);
  for (std::size_t i = 0; i < count; ++i) {
    add(out, "%s%s %d: elevation %d, azimuth %d, C/N0 %d dB-Hz%s", i == 0 ? ". " : "; ",
        gnssName(whole(m.blockValue(i, "gnssId"))), whole(m.blockValue(i, "svId")),
        whole(m.blockValue(i, "elev")), whole(m.blockValue(i, "azim")),
        whole(m.blockValue(i, "cno")),
        (static_cast<std::uint32_t>(m.blockValue(i, "flags")) & 0x08) != 0 ? ", used" : "");
  }
  out += ".";
}

void describeNavSvinfo(const UbxMessageView& m, std::string& out) {
  const std::size_t count = m.blockCount();
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The used mark is bit 0 of a one-byte flags here, not bit 3 as in NAV-SAT.
    if ((whole(m.blockValue(i, "flags")) & 0x01) != 0) ++used;
  }
  add(out, "Satellite channels: %zu, %zu used", count, used);
  for (std::size_t i = 0; i < count; ++i) {
    add(out, "%s %d: elevation %d, azimuth %d, C/N0 %d dB-Hz%s",
        i == 0 ? ". Satellite" : "; satellite", whole(m.blockValue(i, "svid")),
        whole(m.blockValue(i, "elev")), whole(m.blockValue(i, "azim")),
        whole(m.blockValue(i, "cno")),
        (whole(m.blockValue(i, "flags")) & 0x01) != 0 ? ", used" : "");
  }
  out += ".";
}

void describeNavStatus(const UbxMessageView& m, std::string& out) {
  const int flags = whole(m.value("flags"));
  // Separate bits qualify the parts: 0x01 the fix, 0x04 the week, 0x08 the time of week. With
  // flags 0x05 the fix and week stand and the time of week is unknown.
  add(out,
      "Receiver status: %s%s, GPS week %s, time of week %s, time to first fix %.3f s, "
      "%.3f s since start-up.",
      fixTypeName(whole(m.value("gpsFix"))), (flags & 0x01) != 0 ? "" : " (not valid)",
      (flags & 0x04) != 0 ? "known" : "unknown", (flags & 0x08) != 0 ? "known" : "unknown",
      m.value("ttff") / 1000, m.value("msss") / 1000);
  // spoofDetState, bits 3-4 of flags2.
  constexpr const char* kSpoofing[] = {"", " Spoofing: none indicated.", " Spoofing indicated.",
                                       " Spoofing: multiple indications."};
  // The mask keeps the index within the four texts. A flags2 of 0x10 gives 16 >> 3 = 2, the text
  // for spoofing indicated; index 0 adds nothing.
  out += kSpoofing[(whole(m.value("flags2")) >> 3) & 0x03];
}

void describeNavTimegps(const UbxMessageView& m, std::string& out) {
  const int valid = whole(m.value("valid"));
  // fTOW is signed nanoseconds: an iTOW of 100000 with an fTOW of -250000 gives 100 - 0.00025 =
  // 99.999750000 s. The valid bits do not follow the sentence: 0x02 is for the week, 0x01 for the
  // time of week, 0x04 for the leap seconds.
  add(out, "GPS time: week %d%s, time of week %.9f s%s, %d leap seconds%s.", whole(m.value("week")),
      (valid & 0x02) != 0 ? "" : " (not valid)", m.value("iTOW") / 1000 + m.value("fTOW") * 1e-9,
      (valid & 0x01) != 0 ? "" : " (not valid)", whole(m.value("leapS")),
      (valid & 0x04) != 0 ? "" : " (not valid)");
}

void describeNavTimeutc(const UbxMessageView& m, std::string& out) {
  out += "UTC time: ";
  utcTime(out, m);
  // nano is signed; a negative one means a moment before the printed second and is shown as it is,
  // not folded into the time.
  add(out, " and %d ns%s, accuracy %d ns.", whole(m.value("nano")),
      (whole(m.value("valid")) & 0x04) != 0 ? "" : " (not valid)", whole(m.value("tAcc")));
}

void describeNavEoe(const UbxMessageView& m, std::string& out) {
  out += "End of the navigation epoch at ";
  timeOfWeek(out, m);
  out += ".";
}

void describeMonVer(const UbxMessageView& m, std::string& out) {
  out += "Receiver version: software \"";
  out += m.text("swVersion");
  out += "\", hardware \"";
  out += m.text("hwVersion");
  out += "\"";
  for (std::size_t i = 0; i < m.blockCount(); ++i) {
    out += i == 0 ? ", extensions \"" : ", \"";
    out += m.blockText(i, "extension");
    out += "\"";
  }
  out += ".";
}

void describeAck(const UbxMessageView& m, std::string& out) {
  out += "Acknowledged: ";
  out += messageName(m, "clsID");
  out += ".";
}

void describeNak(const UbxMessageView& m, std::string& out) {
  out += "Not acknowledged: ";
  out += messageName(m, "clsID");
  out += ".";
}

void describeCfgMsg(const UbxMessageView& m, std::string& out) {
  out += "Set the rate of ";
  out += messageName(m, "msgClass");
  // A single rate is for the current port; several are numbered by port from 0, so rates 0 and 1
  // print as 0: 0, 1: 1. UbxDecoder never comes here without a rate, since it takes the two-byte
  // form as a poll.
  if (m.blockCount() == 1) {
    add(out, " on this port to %d (per navigation solution).", whole(m.blockValue(0, "rate")));
    return;
  }
  out += " on ports";
  for (std::size_t i = 0; i < m.blockCount(); ++i) {
    add(out, "%s %zu: %d", i == 0 ? "" : ",", i, whole(m.blockValue(i, "rate")));
  }
  out += ".";
}

void describeCfgPrt(const UbxMessageView& m, std::string& out) {
  // Only bits 0 and 1 of each mask are named: 0x03 gives UBX NMEA, and 0 leaves nothing after the
  // word input or output.
  const int in = whole(m.value("inProtoMask"));
  const int outMask = whole(m.value("outProtoMask"));
  add(out, "Port %d configuration: %u baud, input%s%s, output%s%s.", whole(m.value("portID")),
      static_cast<unsigned>(m.value("baudRate")), (in & 0x01) != 0 ? " UBX" : "",
      (in & 0x02) != 0 ? " NMEA" : "", (outMask & 0x01) != 0 ? " UBX" : "",
      (outMask & 0x02) != 0 ? " NMEA" : "");
}

void describeCfgRate(const UbxMessageView& m, std::string& out) {
  // The two numbers multiply: measRate 200 and navRate 5 mean a solution every 1000 ms.
  add(out,
      "Set the measurement rate: every %d ms, a solution every %d measurements, aligned to "
      "%s time.",
      whole(m.value("measRate")), whole(m.value("navRate")),
      whole(m.value("timeRef")) == 0 ? "UTC" : "GPS");
}

void describeCfgValset(const UbxMessageView& m, std::string& out) {
  // A block of this message is one byte, so the block count serves as the byte count.
  add(out, "Set configuration values: %zu bytes of keys and values, layers 0x%02X.", m.blockCount(),
      whole(m.value("layers")));
}
