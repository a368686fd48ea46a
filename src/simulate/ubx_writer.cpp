/*
 * Turns one receiver state into UBX frames appended to the caller's string. message() derives GPS
 * time, UTC fields and a Solution, a switch fills the fields of the kind asked for, and the frame
 * is appended in one place at the end; epoch() loops over it, while monVer() needs no state. Kinds
 * are tied to their layouts by name: kKinds gives the name and infoOf looks it up, so a new kind
 * needs a row, a catalogue entry and a case in the switch.
 */
#include "simulate/ubx_writer.h"

#include <GeographicLib/Geocentric.hpp>
#include <array>
#include <cmath>
#include <vector>

#include "ubx/ubx_payload.h"

using namespace std::chrono;

namespace {

struct KindRow {
  UbxMessageKind kind;
  std::string_view name;
};
// Rows must stand in the order of the enum's values, because ubxKindName uses the value as index;
// a row out of place would give a kind another's name and, through infoOf, another's class, id and
// layout.
constexpr std::array<KindRow, 10> kKinds = {{
    {UbxMessageKind::NavPvt, "NAV-PVT"},
    {UbxMessageKind::NavDop, "NAV-DOP"},
    {UbxMessageKind::NavSat, "NAV-SAT"},
    {UbxMessageKind::NavTimegps, "NAV-TIMEGPS"},
    {UbxMessageKind::NavStatus, "NAV-STATUS"},
    {UbxMessageKind::NavEoe, "NAV-EOE"},
    {UbxMessageKind::NavPosllh, "NAV-POSLLH"},
    {UbxMessageKind::NavVelned, "NAV-VELNED"},
    {UbxMessageKind::NavSol, "NAV-SOL"},
    {UbxMessageKind::NavTimeutc, "NAV-TIMEUTC"},
}};

constexpr sys_days kGpsEpoch = sys_days(year(1980) / January / 6);
constexpr std::int64_t kWeekMs = 7 * 24 * 3600 * 1000LL;
// The range error behind the accuracy figures, metres (as the NMEA writer's GST).
constexpr double kRangeSigma = 1.5;
// What receivers report for an accuracy they do not have, mm.
constexpr double kNoAccuracy = 4294967295.0;
constexpr double kNoDop = 99.99;

// Each name in kKinds must be in the catalogue under the same spelling, since the lookup's result
// is dereferenced directly.
const UbxMessageInfo& infoOf(UbxMessageKind kind) {
  return *findUbxMessage(ubxKindName(kind));
}

// The u-blox numbering of systems and satellites (NAV-SAT).
int gnssIdOf(GnssSystem system) {
  switch (system) {
    case GnssSystem::Galileo:
      return 2;
    case GnssSystem::Glonass:
      return 6;
    case GnssSystem::Gps:
      break;
  }
  return 0;
}

struct Solution {
  int fixType = 0;  // 0 no fix, 2 2D, 3 3D
  double hAcc = kNoAccuracy;
  double vAcc = kNoAccuracy;
  Dops dops{kNoDop, kNoDop, kNoDop};
  double velN = 0, velE = 0;  // mm/s
};

// Without a fix the defaults stand: type 0, DOPs of 99.99 and the no-accuracy value. With one,
// accuracy is DOP times range error, in mm: HDOP 0.9 and noise below 1.5 give 0.9 * 1.5 * 1000 =
// 1350. The velocities are filled in either way.
Solution solutionOf(const Scenario& scenario, const ReceiverState& state) {
  Solution s;
  if (state.fix) {
    s.fixType = scenario.fixMode;
    const double sigma = std::max(kRangeSigma, scenario.noise);
    if (state.sky.dops) s.dops = *state.sky.dops;
    s.hAcc = std::min(kNoAccuracy, s.dops.hdop * sigma * 1000);
    s.vAcc = std::min(kNoAccuracy, s.dops.vdop * sigma * 1000);
  }
  // Course runs clockwise from north, so cosine gives north and sine east: 10 m/s at 90 degrees is
  // velE 10000 and velN about 0.
  const double course = state.motion.course * M_PI / 180;
  s.velN = state.motion.speed * std::cos(course) * 1000;
  s.velE = state.motion.speed * std::sin(course) * 1000;
  return s;
}

// NAV-PVT's flags: gnssFixOK, diffSoln, and the carrier solution of an RTK quality.
int pvtFlags(const Scenario& scenario, bool fix) {
  // Quality counts only with a fix: 4 then gives 0x81, 5 gives 0x41, 2 gives 0x03 and any other
  // 0x01.
  if (!fix) return 0;
  int flags = 0x01;
  if (scenario.quality == 2) flags |= 0x02;
  if (scenario.quality == 5) flags |= 0x40;  // float
  if (scenario.quality == 4) flags |= 0x80;  // fixed
  return flags;
}

}  // namespace

// Week and iTow come from the count already rounded to ms, so a time that rounds up to the week's
// end gives iTow 0 of the next week, not 604800000. fTow is what the rounding left, negative after
// rounding up: 1.0007 s gives iTow 1001 and fTow -300000. Expects times from kGpsEpoch on, as
// integer division cuts toward zero.
GpsTime gpsTimeOf(SimTime utc, int leapSeconds) {
  const nanoseconds sinceEpoch = utc + seconds(leapSeconds) - kGpsEpoch;
  const std::int64_t ms = (sinceEpoch.count() + 500000) / 1000000;
  GpsTime time;
  time.week = static_cast<int>(ms / kWeekMs);
  time.iTow = ms % kWeekMs;
  time.fTow = sinceEpoch.count() - ms * 1000000;
  return time;
}

std::string_view ubxKindName(UbxMessageKind kind) {
  return kKinds[static_cast<std::size_t>(kind)].name;
}

// The match is exact, case included; on an unknown name kind keeps its old value.
bool ubxKindOf(std::string_view name, UbxMessageKind& kind) {
  for (const KindRow& row : kKinds) {
    if (row.name == name) {
      kind = row.kind;
      return true;
    }
  }
  return false;
}

std::uint8_t ubxKindClass(UbxMessageKind kind) {
  return infoOf(kind).messageClass;
}
std::uint8_t ubxKindId(UbxMessageKind kind) {
  return infoOf(kind).messageId;
}

void UbxWriter::epoch(std::span<const UbxMessageKind> kinds, const ReceiverState& state,
                      std::string& out) const {
  for (const UbxMessageKind kind : kinds) message(kind, state, out);
}

void UbxWriter::monVer(std::string& out) {
  // The firmware of u-blox 8 modules (protocol 18): consumers then take their M8 paths.
  UbxPayloadWriter w(*findUbxMessage("MON-VER"), 5);
  w.setText("swVersion", "ROM CORE 3.01 (107888)").setText("hwVersion", "00080000");
  // Five entries, matching the block count given to the writer and the loop's limit; change the
  // three together.
  const char* extensions[] = {"FWVER=SPG 3.01", "PROTVER=18.00", "MOD=NEO-M8N", "GPS;GLO;GAL;BDS",
                              "SBAS;IMES;QZSS"};
  for (std::size_t i = 0; i < 5; ++i) w.setTextInBlock(i, "extension", extensions[i]);
  w.appendFrame(out);
}

void UbxWriter::message(UbxMessageKind kind, const ReceiverState& state, std::string& out) const {
  // Through an inserted leap second UTC stands at 23:59:59 (shown as 60) while GPS time runs on.
  const GpsTime gps = gpsTimeOf(state.time, state.gpsUtcOffset + (state.inLeapSecond ? 1 : 0));
  const Solution s = solutionOf(scenario_, state);
  const MotionState& m = state.motion;
  UtcFields utc = utcFieldsOf(state.time);
  if (state.inLeapSecond) utc.second = 60;
  const auto nanoOfSecond = static_cast<double>((state.time - floor<seconds>(state.time)).count());
  const int used = state.sky.usedCount();
  // The number of satellite blocks is fixed here, before any is filled; the NavSat case fills
  // exactly this many and writes the same size as numSvs.
  UbxPayloadWriter w(infoOf(kind), kind == UbxMessageKind::NavSat ? state.sky.inView.size() : 0);
  // Set ahead of the switch for each kind, so each layout must have an iTOW; it is all that
  // NAV-EOE gets.
  w.set("iTOW", static_cast<double>(gps.iTow));
  switch (kind) {
    case UbxMessageKind::NavPvt:
      // Without a fix, position and speed still carry the motion state; fixType, flags and the
      // accuracies are what tell a consumer so. sAcc is in mm/s: 100 is the same 0.1 m/s that
      // NAV-VELNED and NAV-SOL give as 10.
      w.set("year", utc.year)
          .set("month", utc.month)
          .set("day", utc.day)
          .set("hour", utc.hour)
          .set("min", utc.minute)
          .set("sec", utc.second)
          .set("valid", 0x07)
          .set("tAcc", 20)
          .set("nano", nanoOfSecond)
          .set("fixType", s.fixType)
          .set("flags", pvtFlags(scenario_, state.fix))
          .set("numSV", used)
          .set("lon", m.longitude)
          .set("lat", m.latitude)
          .set("height", m.altitude)
          .set("hMSL", m.altitude)
          .set("hAcc", s.hAcc)
          .set("vAcc", s.vAcc)
          .set("velN", s.velN)
          .set("velE", s.velE)
          .set("velD", 0)
          .set("gSpeed", m.speed * 1000)
          .set("headMot", m.course)
          .set("sAcc", state.fix ? 100 : kNoAccuracy)
          .set("headAcc", state.fix ? 1 : 180)
          .set("pDOP", s.dops.pdop);
      break;
    case UbxMessageKind::NavPosllh:
      w.set("lon", m.longitude)
          .set("lat", m.latitude)
          .set("height", m.altitude)
          .set("hMSL", m.altitude)
          .set("hAcc", s.hAcc)
          .set("vAcc", s.vAcc);
      break;
    case UbxMessageKind::NavVelned:  // cm/s
      // The Solution's velocities are in mm/s, hence / 10; m.speed is in m/s, hence * 100.
      w.set("velN", s.velN / 10)
          .set("velE", s.velE / 10)
          .set("velD", 0)
          .set("speed", m.speed * 100)
          .set("gSpeed", m.speed * 100)
          .set("heading", m.course)
          .set("sAcc", state.fix ? 10 : kNoAccuracy)
          .set("cAcc", state.fix ? 1 : 180);
      break;
    case UbxMessageKind::NavSol: {
      double x = 0, y = 0, z = 0;
      // Forward fills the matrix only if the vector already has nine elements. It comes row by
      // row, its columns being east, north and up.
      std::vector<double> rotation(9);
      GeographicLib::Geocentric::WGS84().Forward(m.latitude, m.longitude, m.altitude, x, y, z,
                                                 rotation);
      // Local east, north, up velocity into earth-centred axes, cm/s.
      const double east = s.velE / 10, north = s.velN / 10;
      // The up column (indices 2, 5 and 8) is left out of the velocities, as vertical speed is 0
      // here. pAcc turns mm into cm, but kNoAccuracy goes in undivided so that it stays the same
      // mark.
      w.set("fTOW", static_cast<double>(gps.fTow))
          .set("week", gps.week)
          .set("gpsFix", s.fixType)
          .set("flags", state.fix ? 0x0D : 0x0C)
          .set("ecefX", x * 100)
          .set("ecefY", y * 100)
          .set("ecefZ", z * 100)
          .set("pAcc", state.fix ? std::hypot(s.hAcc, s.vAcc) / 10 : kNoAccuracy)
          .set("ecefVX", rotation[0] * east + rotation[1] * north)
          .set("ecefVY", rotation[3] * east + rotation[4] * north)
          .set("ecefVZ", rotation[6] * east + rotation[7] * north)
          .set("sAcc", state.fix ? 10 : kNoAccuracy)
          .set("pDOP", s.dops.pdop)
          .set("numSV", used);
      break;
    }
    case UbxMessageKind::NavDop: {
      // The model has no clock term: a time DOP of half the position DOP, as typical.
      const double tdop = s.dops.pdop == kNoDop ? kNoDop : s.dops.pdop / 2;
      // The equality tests hold because kNoDop is copied, not computed. Without them a missing DOP
      // would come out halved, as 49.995, and look real. PDOP 2 gives TDOP 1 and GDOP 2.24.
      const double gdop = tdop == kNoDop ? kNoDop : std::hypot(s.dops.pdop, tdop);
      // HDOP is split evenly, so that north and east combine to it again: 1.0 gives 0.71 each.
      const double ne = s.dops.hdop == kNoDop ? kNoDop : s.dops.hdop / std::sqrt(2.0);
      w.set("gDOP", gdop)
          .set("pDOP", s.dops.pdop)
          .set("tDOP", tdop)
          .set("vDOP", s.dops.vdop)
          .set("hDOP", s.dops.hdop)
          .set("nDOP", ne)
          .set("eDOP", ne);
      break;
    }
    case UbxMessageKind::NavSat: {
      w.set("version", 1).set("numSvs", static_cast<double>(state.sky.inView.size()));
      for (std::size_t i = 0; i < state.sky.inView.size(); ++i) {
        const SimulatedSatellite& sat = state.sky.inView[i];
        // Quality: code and carrier locked when used, code locked otherwise; healthy; used
        // ones on their ephemeris.
        const int flags = sat.used ? (0x07 | 0x08 | 0x10 | 0x100 | 0x800) : (0x04 | 0x10);
        // An azimuth of 359.7 rounds to 360, which fmod turns into 0. flags is 0x91F for a used
        // satellite, 0x14 for another.
        w.setInBlock(i, "gnssId", gnssIdOf(sat.system))
            .setInBlock(i, "svId", sat.id)
            .setInBlock(i, "cno", sat.snr)
            .setInBlock(i, "elev", std::round(sat.elevation))
            .setInBlock(i, "azim", std::fmod(std::round(sat.azimuth), 360.0))
            .setInBlock(i, "flags", flags);
      }
      break;
    }
    case UbxMessageKind::NavTimegps:
      // leapS leaves out the second that gps gets during an inserted leap second: that one only
      // makes up for state.time standing still.
      w.set("fTOW", static_cast<double>(gps.fTow))
          .set("week", gps.week)
          .set("leapS", state.gpsUtcOffset)
          .set("valid", 0x07)
          .set("tAcc", 20);
      break;
    case UbxMessageKind::NavTimeutc:
      w.set("tAcc", 20)
          .set("nano", nanoOfSecond)
          .set("year", utc.year)
          .set("month", utc.month)
          .set("day", utc.day)
          .set("hour", utc.hour)
          .set("min", utc.minute)
          .set("sec", utc.second)
          .set("valid", 0x07);
      break;
    case UbxMessageKind::NavStatus: {
      // Held at 0 or more, so a state earlier than start_ cannot give a negative msss.
      const double elapsed = std::max(0.0, secondsBetween(start_, state.time));
      // spoofDetState (bits 3-4): 1 no spoofing indicated, 2 spoofing indicated.
      w.set("gpsFix", s.fixType)
          .set("flags", state.fix ? 0x0D : 0x0C)
          .set("flags2", (state.spoofingIndicated ? 2 : 1) << 3)
          .set("ttff", state.fix ? scenario_.coldStart * 1000 : 0)
          .set("msss", elapsed * 1000);
      break;
    }
    case UbxMessageKind::NavEoe:
      break;
  }
  w.appendFrame(out);
}
