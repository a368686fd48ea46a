/*
 * Turns one receiver state into the NMEA text of a burst. burst walks the scenario's sentence
 * list, and sentences sends a kind to its own method or, for route navigation, to route_. The
 * methods append their fields in order to a SentenceBuilder and return the finished text, which
 * for GSA and GSV can be several sentences. Shared helpers write time, position and DOP, so that a
 * lost fix empties those fields alike without changing the number of fields. Fields that depend on
 * the NMEA version are added at the end.
 */
#include "simulate/sentence_writer.h"

#include <cmath>
#include <cstdio>

#include "nmea/field_text.h"
#include "nmea/nmea_sentence.h"
#include "simulate/sentence_builder.h"

namespace {

constexpr double kKmhPerMps = 3.6;
// The range error behind GST's figures when no noise is set, metres.
constexpr double kRangeSigma = 1.5;

using Builder = SentenceBuilder;

std::string timeText(const UtcFields& f) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d.%02d", f.hour, f.minute, f.second, f.hundredths);
  return text;
}

// Day, month and two-digit year: 1 June 2026 gives "010626".
std::string dateText(const UtcFields& f) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", f.day, f.month, f.year % 100);
  return text;
}

// Rests on the enum's order, which must follow the system numbers of NMEA 4.11, starting with GPS
// as 1.
int systemId(GnssSystem system) {
  return static_cast<int>(system) + 1;
}

int signalId(GnssSystem system) {
  return system == GnssSystem::Galileo ? 7 : 1;  // E1, else L1 C/A
}

}  // namespace

// A missing fix overrides the quality. Of the qualities 1 to 8 that the option allows, 1 and 3
// reach the default.
std::string_view modeLetter(bool fix, int quality) {
  if (!fix) return "N";
  switch (quality) {
    case 2:
      return "D";
    case 4:
      return "R";
    case 5:
      return "F";
    case 6:
      return "E";
    case 7:
      return "M";
    case 8:
      return "S";
    default:
      return "A";
  }
}

// During a leap second the seconds are replaced by 60, giving 235960.xx at midnight; hour, minute
// and hundredths still come from state.time.
std::string utcTimeText(const ReceiverState& state) {
  UtcFields fields = utcFieldsOf(state.time);
  if (state.inLeapSecond) fields.second = 60;
  return timeText(fields);
}

// Gives degrees and minutes run together, without a sign, so the caller must add the hemisphere.
// For 48.1173 with 2 degree digits and 4 decimals, scale is 10000 and total 28870380; divided by
// 600000 that is 48 degrees, the rest 70380 is 7 minutes and 0380, hence "4807.0380".
std::string coordinateText(double degrees, int degreeDigits, int decimals) {
  const long long scale = static_cast<long long>(std::llround(std::pow(10, decimals)));
  // Rounds once, in units of the last decimal, before splitting. Rounding the minutes by
  // themselves could print 60.0000; here 11.99999999 becomes a clean 12 degrees and 00.0000
  // minutes.
  const long long total = std::llround(std::abs(degrees) * 60 * static_cast<double>(scale));
  const long long perDegree = 60 * scale;
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld%02lld.%0*lld", degreeDigits, total / perDegree,
                (total % perDegree) / scale, decimals, total % scale);
  return text;
}

// GLONASS 1 becomes 65, and Galileo 5 becomes 305 before 4.11. In 4.11 Galileo numbers overlap
// those of GPS, and the system ID in GSA or the talker in GSV tells them apart.
int nmeaSatelliteId(GnssSystem system, int id, NmeaVersion version) {
  switch (system) {
    case GnssSystem::Glonass:
      return 64 + id;
    case GnssSystem::Galileo:
      return version == NmeaVersion::V411 ? id : 300 + id;
    case GnssSystem::Gps:
      break;
  }
  return id;
}

// Used by GSV, which names the satellites' own system even when the scenario's talker is GN.
std::string_view systemTalker(GnssSystem system) {
  switch (system) {
    case GnssSystem::Glonass:
      return "GL";
    case GnssSystem::Galileo:
      return "GA";
    case GnssSystem::Gps:
      break;
  }
  return "GP";
}

std::string SentenceWriter::burst(const ReceiverState& state) const {
  std::string out;
  for (const SentenceKind kind : scenario_.sentences) out += sentences(kind, state);
  return out;
}

// The switch has no default, so a compiler that checks switches can point out a kind added to the
// enum but not handled. A value outside the enum gives no text.
std::string SentenceWriter::sentences(SentenceKind kind, const ReceiverState& state) const {
  switch (kind) {
    case SentenceKind::GGA:
      return gga(state);
    case SentenceKind::RMC:
      return rmc(state);
    case SentenceKind::GLL:
      return gll(state);
    case SentenceKind::VTG:
      return vtg(state);
    case SentenceKind::GSA:
      return gsa(state);
    case SentenceKind::GSV:
      return gsv(state);
    case SentenceKind::ZDA:
      return zda(state);
    case SentenceKind::GNS:
      return gns(state);
    case SentenceKind::GST:
      return gst(state);
    case SentenceKind::RMB:
    case SentenceKind::APB:
    case SentenceKind::XTE:
    case SentenceKind::BWC:
    case SentenceKind::BOD:
    case SentenceKind::WPL:
    case SentenceKind::RTE:
    case SentenceKind::AAM:
      return route_.sentences(kind, state);
  }
  return "";
}

namespace {

// Latitude, hemisphere, longitude, hemisphere: four fields, empty without a fix.
void position(Builder& b, const ReceiverState& state, int decimals) {
  if (!state.fix) {
    b.empty(4);
    return;
  }
  // coordinateText drops the sign, so the letters carry it; exactly 0 counts as N and E.
  b.text(coordinateText(state.motion.latitude, 2, decimals))
      .text(state.motion.latitude < 0 ? "S" : "N")
      .text(coordinateText(state.motion.longitude, 3, decimals))
      .text(state.motion.longitude < 0 ? "W" : "E");
}

// The member pointer lets one function serve HDOP, PDOP and VDOP. A fix alone is not enough: dops
// may be unset and must be tested before it is dereferenced.
void dopField(Builder& b, const ReceiverState& state, double Dops::*which) {
  if (state.fix && state.sky.dops) {
    b.fixed((*state.sky.dops).*which, 2);
  } else {
    b.empty();
  }
}

}  // namespace

std::string SentenceWriter::gga(const ReceiverState& state) const {
  Builder b(scenario_.talker, "GGA");
  b.text(utcTimeText(state));
  position(b, state, scenario_.decimals);
  // Quality 0 marks the missing fix, while the satellite count is written either way.
  b.whole(state.fix ? scenario_.quality : 0, 1).whole(state.sky.usedCount(), 2);
  dopField(b, state, &Dops::hdop);
  if (state.fix) {
    // Heights above the ellipsoid: a geoid separation of 0 keeps them so for every reader.
    b.fixed(state.motion.altitude, 1).text("M").fixed(0, 1).text("M");
  } else {
    b.empty().text("M").empty().text("M");
  }
  // The two empty fields are the age of differential corrections and the station ID.
  return b.empty(2).finish();
}

std::string SentenceWriter::rmc(const ReceiverState& state) const {
  const UtcFields f = utcFieldsOf(state.time);
  Builder b(scenario_.talker, "RMC");
  b.text(utcTimeText(state)).text(state.fix ? "A" : "V");
  position(b, state, scenario_.decimals);
  if (state.fix) {
    b.fixed(state.motion.speed * kKnotsPerMps, 3).fixed(state.motion.course, 2);
  } else {
    b.empty(2);
  }
  // Date and time are sent even without a fix; the two empty fields are magnetic variation and its
  // direction.
  b.text(dateText(f)).empty(2);
  // Version 2.1 ends before the mode letter, 2.3 adds it and 4.11 adds the navigational status
  // after it, so these two must stay last and in this order.
  if (scenario_.version != NmeaVersion::V21) b.text(modeLetter(state.fix, scenario_.quality));
  if (scenario_.version == NmeaVersion::V411) b.text(state.fix ? "S" : "V");
  return b.finish();
}

std::string SentenceWriter::gll(const ReceiverState& state) const {
  Builder b(scenario_.talker, "GLL");
  position(b, state, scenario_.decimals);
  b.text(utcTimeText(state)).text(state.fix ? "A" : "V");
  if (scenario_.version != NmeaVersion::V21) b.text(modeLetter(state.fix, scenario_.quality));
  return b.finish();
}

std::string SentenceWriter::vtg(const ReceiverState& state) const {
  Builder b(scenario_.talker, "VTG");
  if (state.fix) {
    // The magnetic course stays empty but keeps its "M". A speed of 5 m/s appears as 9.719 N and
    // 18.000 K.
    b.fixed(state.motion.course, 2).text("T").empty().text("M");
    b.fixed(state.motion.speed * kKnotsPerMps, 3).text("N");
    b.fixed(state.motion.speed * kKmhPerMps, 3).text("K");
  } else {
    b.empty().text("T").empty().text("M").empty().text("N").empty().text("K");
  }
  if (scenario_.version != NmeaVersion::V21) b.text(modeLetter(state.fix, scenario_.quality));
  return b.finish();
}

std::string SentenceWriter::gsa(const ReceiverState& state) const {
  std::string out;
  const auto systems = systemsOfTalker(scenario_.talker);
  for (const GnssSystem system : systems) {
    // Under GN each system has its own GSA with the GN talker, as multi-system receivers do.
    Builder b(scenario_.talker, "GSA");
    b.text("A").whole(state.fix ? scenario_.fixMode : 1, 1);
    int listed = 0;
    for (const auto& satellite : state.sky.inView) {
      // Satellites beyond the sentence's slots are skipped, which also keeps the padding count
      // below from going negative.
      if (satellite.system != system || !satellite.used || listed == kMaxUsedPerSystem) continue;
      b.whole(nmeaSatelliteId(system, satellite.id, scenario_.version), 2);
      ++listed;
    }
    // Fills the unused slots, so that the DOP fields keep their places however few satellites are
    // used.
    b.empty(kMaxUsedPerSystem - listed);
    dopField(b, state, &Dops::pdop);
    dopField(b, state, &Dops::hdop);
    dopField(b, state, &Dops::vdop);
    if (scenario_.version == NmeaVersion::V411) b.whole(systemId(system), 1);
    out += b.finish();
  }
  return out;
}

std::string SentenceWriter::gsv(const ReceiverState& state) const {
  std::string out;
  for (const GnssSystem system : systemsOfTalker(scenario_.talker)) {
    std::vector<const SimulatedSatellite*> views;
    for (const auto& satellite : state.sky.inView) {
      if (satellite.system == system) views.push_back(&satellite);
    }
    const int count = static_cast<int>(views.size());
    // Rounds up to groups of four: 9 satellites need (9 + 3) / 4 = 3 messages. With none in view
    // one message still goes out, with a count of 00.
    const int messages = std::max(1, (count + 3) / 4);
    for (int message = 0; message < messages; ++message) {
      Builder b(systemTalker(system), "GSV");
      b.whole(messages, 1).whole(message + 1, 1).whole(count, 2);
      // The last message holds just the satellites left over, one in the case of 9, and is not
      // padded.
      for (int i = message * 4; i < std::min(count, message * 4 + 4); ++i) {
        const SimulatedSatellite& view = *views[static_cast<std::size_t>(i)];
        // The azimuth is reduced after rounding, because 359.6 rounds to 360 and has to appear as
        // 000.
        b.whole(nmeaSatelliteId(system, view.id, scenario_.version), 2)
            .whole(static_cast<int>(std::lround(view.elevation)), 2)
            .whole(static_cast<int>(std::lround(view.azimuth)) % 360, 3)
            .whole(view.snr, 2);
      }
      if (scenario_.version == NmeaVersion::V411) b.whole(signalId(system), 1);
      out += b.finish();
    }
  }
  return out;
}

std::string SentenceWriter::zda(const ReceiverState& state) const {
  const UtcFields f = utcFieldsOf(state.time);
  Builder b(scenario_.talker, "ZDA");
  // The closing zeros are the local zone's hours and minutes, as the time is UTC. The sentence is
  // the same with or without a fix.
  b.text(utcTimeText(state))
      .whole(f.day, 2)
      .whole(f.month, 2)
      .whole(f.year, 4)
      .text("00")
      .text("00");
  return b.finish();
}

std::string SentenceWriter::gns(const ReceiverState& state) const {
  Builder b(scenario_.talker, "GNS");
  b.text(utcTimeText(state));
  position(b, state, scenario_.decimals);
  // One letter per system in the order GPS, GLONASS, Galileo, up to the last one in use.
  const auto systems = systemsOfTalker(scenario_.talker);
  std::string modes;
  // With a fix of quality 1, all three systems give "AAA", while Galileo alone gives "NNA": the
  // leading N letters hold the places of the unused systems. Stopping at systems.back() needs a
  // list that is not empty and follows this same order.
  for (const GnssSystem system : {GnssSystem::Gps, GnssSystem::Glonass, GnssSystem::Galileo}) {
    const bool inUse = std::find(systems.begin(), systems.end(), system) != systems.end();
    modes += inUse ? modeLetter(state.fix, scenario_.quality) : "N";
    if (system == systems.back()) break;
  }
  b.text(modes).whole(state.sky.usedCount(), 2);
  dopField(b, state, &Dops::hdop);
  if (state.fix) {
    b.fixed(state.motion.altitude, 1).fixed(0, 1);
  } else {
    b.empty(2);
  }
  b.empty(2);
  if (scenario_.version == NmeaVersion::V411) b.text(state.fix ? "S" : "V");
  return b.finish();
}

std::string SentenceWriter::gst(const ReceiverState& state) const {
  Builder b(scenario_.talker, "GST");
  b.text(utcTimeText(state));
  // Without a fix or DOP values there is nothing to scale, so all seven figures stay empty.
  if (!state.fix || !state.sky.dops) return b.empty(7).finish();
  const Dops& dops = *state.sky.dops;
  // The noise setting serves directly as the error along one axis. Without it, 1.5 m is scaled by
  // HDOP and split evenly over two axes: an HDOP of 1.0 gives about 1.06 m, written as 1.1.
  const double horizontal =
      scenario_.noise > 0 ? scenario_.noise : kRangeSigma * dops.hdop / std::sqrt(2.0);
  // Scales by VDOP over the one-axis HDOP, so without noise the result is simply 1.5 m times VDOP.
  // Noise of 3 m with HDOP 1.0 and VDOP 1.5 gives about 6.4 m.
  const double vertical = horizontal * dops.vdop / (dops.hdop / std::sqrt(2.0));
  // Both axes of the error ellipse are equal, so it is a circle and its orientation is given as 0.
  b.fixed(kRangeSigma, 1).fixed(horizontal, 1).fixed(horizontal, 1).fixed(0, 1);
  b.fixed(horizontal, 1).fixed(horizontal, 1).fixed(vertical, 1);
  return b.finish();
}
