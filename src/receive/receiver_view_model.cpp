/*
 * Merges NMEA sentences, UBX messages and AIS messages into one current picture of satellites,
 * fix, track and vessels. The public take functions sort out unusable input first, then lock
 * mutex_ and update the shared state; the private helpers expect that lock to be held already.
 * Satellites are keyed by system name and id, and positions from NMEA and UBX both pass through
 * addPosition, which keeps the track and the time of the last fix. A reader gets a copy from
 * snapshot, which also leaves out satellites not reported lately.
 */
#include "receive/receiver_view_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ais/ais_message.h"
#include "nmea/checksum_verdict.h"
#include "nmea/field_list.h"
#include "nmea/pattern_messages.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/satellite_messages.h"
#include "nmea/time_messages.h"
#include "receive/sentence_statistics.h"
#include "ubx/ubx_message_view.h"

namespace {

template <class Message>
Message fieldsOf(const NmeaSentence& sentence) {
  Message message;
  FieldReader reader(sentence);
  message.fields(reader);
  return message;
}

std::optional<TrackPoint> pointOf(const GeoPosition& position) {
  // One coordinate alone makes no point. The sign comes from the hemisphere: 48.5 South becomes
  // -48.5, while a hemisphere other than South or West leaves the value positive.
  if (!position.latitude.isValid() || !position.longitude.isValid()) return std::nullopt;
  const double latitude = position.latitude.decimalDegrees();
  const double longitude = position.longitude.decimalDegrees();
  return TrackPoint{position.latitude.hemisphere == LatHemisphere::South ? -latitude : latitude,
                    position.longitude.hemisphere == LonHemisphere::West ? -longitude : longitude};
}

// "123519.50" -> "12:35:19.50"; text too short to be a time stays empty.
std::string clockOf(const std::string& utc) {
  if (utc.size() < 6) return {};
  return utc.substr(0, 2) + ":" + utc.substr(2, 2) + ":" + utc.substr(4);
}

std::string dateOf(int day, int month, int year) {
  if (day < 1 || day > 31 || month < 1 || month > 12) return {};
  // An int takes at most 11 characters, so three of them, two hyphens and the end mark need 36 of
  // the 40.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// RMC's "ddmmyy"; years below 80 are this century's.
std::string dateOfDdmmyy(const std::string& text) {
  // "230394" gives day 23, month 3 and year 94, so "1994-03-23". std::stoi throws on text without
  // a number, which is why the caller asks allDigits first.
  if (text.size() != 6) return {};
  const int year = std::stoi(text.substr(4, 2));
  return dateOf(std::stoi(text.substr(0, 2)), std::stoi(text.substr(2, 2)),
                year < 80 ? 2000 + year : 1900 + year);
}

std::string_view talkerOfSystemId(int id) {
  // The index is the system id. Ids outside 1 to 6 give "GN", for which satelliteSystemOf goes by
  // the satellite's number instead.
  static constexpr std::string_view kTalkers[] = {"GN", "GP", "GL", "GA", "GB", "GQ", "GI"};
  return id >= 1 && id <= 6 ? kTalkers[id] : kTalkers[0];
}

// NAV-SAT's gnssId as the view names systems.
std::string systemOfGnssId(int gnssId) {
  // The index is gnssId. The spelling has to agree with satelliteSystemOf, since the name is part
  // of the key in satellites_ and a different one would list a system twice.
  static constexpr const char* kSystems[] = {"GPS",  "SBAS", "Galileo", "BeiDou",
                                             "IMES", "QZSS", "GLONASS", "NavIC"};
  return gnssId >= 0 && gnssId <= 7 ? kSystems[gnssId] : "GNSS";
}

bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string satelliteSystemOf(std::string_view talker, int id) {
  // A known talker decides, except that "GP" with 33 to 64 is SBAS. Other talkers fall through to
  // the ranges below: "GN" with 70 gives "GLONASS", with 200 "GNSS".
  if (talker == "GP") return id >= 33 && id <= 64 ? "SBAS" : "GPS";
  if (talker == "GL") return "GLONASS";
  if (talker == "GA") return "Galileo";
  if (talker == "GB" || talker == "BD") return "BeiDou";
  if (talker == "GQ" || talker == "QZ") return "QZSS";
  if (talker == "GI") return "NavIC";
  if (id >= 1 && id <= 32) return "GPS";
  if (id >= 33 && id <= 64) return "SBAS";
  if (id >= 65 && id <= 96) return "GLONASS";
  return "GNSS";
}

ReceiverViewModel::ReceiverViewModel(Now now) : now_(std::move(now)) {}

void ReceiverViewModel::take(std::string_view sentence) {
  // Most of a flood is of other types: leave them before anything is copied.
  static constexpr std::string_view kTypes[] = {"GSV", "GSA", "GGA", "RMC", "GLL", "VTG", "ZDA"};
  // The length is tested first because substr(3, 3) throws when the text is shorter than 3. In
  // "$GPGGA" it skips "$" and the talker and gives "GGA".
  if (sentence.size() < 6 ||
      std::find(std::begin(kTypes), std::end(kTypes), sentence.substr(3, 3)) == std::end(kTypes)) {
    return;
  }
  const auto address = talkerAndTypeOf(sentence);
  // Only a wrong checksum rejects a sentence here; the other verdicts let it through.
  if (!address || checksumVerdictOf(sentence) == ChecksumVerdict::Invalid) return;
  const auto& [talker, type] = *address;
  NmeaSentence text;
  text.assign(sentence);
  // Taken after the text is copied, so that a reader waits only for the update itself.
  std::lock_guard lock(mutex_);
  if (type == "GSV") {
    takeSatellitesInView(text, talker);
  } else if (type == "GSA") {
    takeSatellitesUsed(text, talker);
  } else {
    takeFix(text, type);
  }
}

void ReceiverViewModel::takeSatellitesInView(const NmeaSentence& sentence,
                                             const std::string& talker) {
  const FieldReader reader(sentence);
  const Clock::time_point time = now_();
  // A last message may hold fewer than four records; the checksum field is none.
  for (int record = 0; record < 4 && 4 + 4 * record <= reader.dataFieldCount(); ++record) {
    SatelliteInView satellite;
    // Records start at fields 4, 8, 12 and 16. With 11 data fields the first two are read, as 12
    // is past the end.
    satellite.decode(4 + 4 * record, reader);
    // An empty record has no satellite number and must not create an entry.
    if (satellite.id <= 0) continue;
    const std::string system = satelliteSystemOf(talker, satellite.id);
    // Creates the entry or replaces the older report of the same satellite.
    Satellite& entry = satellites_[{system, satellite.id}];
    entry.view = {system,
                  satellite.id,
                  satellite.elevation,
                  satellite.azimuth,
                  satellite.signalToNoise,
                  usedBySystem_[system].contains(satellite.id)};
    // snapshot measures the satellite's age from here.
    entry.seen = time;
  }
}

void ReceiverViewModel::takeSatellitesUsed(const NmeaSentence& sentence,
                                           const std::string& talker) {
  const auto gsa = fieldsOf<GsaMessage>(sentence);
  // Since NMEA 4.10 a GN GSA names its system in field 18.
  const std::string_view systemTalker =
      talker == "GN" ? talkerOfSystemId(sentence.integerAt(18)) : std::string_view(talker);
  // Collected by system first, since one sentence may list several: "GP" with 5 and 40 gives GPS
  // {5} and SBAS {40}. Each set then replaces the old one whole, so satellites no longer listed
  // drop out, while systems not named here keep theirs.
  std::map<std::string, std::set<int>> used;
  for (const std::int32_t id : gsa.satelliteIds) {
    if (id > 0) used[satelliteSystemOf(systemTalker, id)].insert(id);
  }
  // A sentence that lists no satellite must still empty its system's set. Number 1 serves only to
  // get the system's name, and the subscript creates the empty set.
  if (used.empty()) used[satelliteSystemOf(systemTalker, 1)];
  for (auto& [system, ids] : used) usedBySystem_[system] = std::move(ids);
  // Entries stored before this sentence carry the old mark and are brought up to date here.
  for (auto& [key, satellite] : satellites_) {
    satellite.view.used = usedBySystem_[key.first].contains(key.second);
  }
  static constexpr const char* kModes[] = {"", "No fix", "2D", "3D"};
  // A fixType outside 1 to 3 leaves the mode empty, and then no "(manual)" or "(automatic)" is
  // added.
  fix_.mode = gsa.fixType >= 1 && gsa.fixType <= 3 ? kModes[gsa.fixType] : "";
  if (!fix_.mode.empty() && gsa.selectionMode != 0) {
    fix_.mode += gsa.selectionMode == 1 ? " (manual)" : " (automatic)";
  }
  fix_.pdop = gsa.positionDilution;
  fix_.hdop = gsa.horizontalDilution;
  fix_.vdop = gsa.verticalDilution;
}

void ReceiverViewModel::takeFix(const NmeaSentence& sentence, const std::string& type) {
  if (type == "GGA") {
    const auto gga = fieldsOf<GgaMessage>(sentence);
    if (!gga.utc.empty()) fix_.utc = clockOf(gga.utc);
    fix_.quality = gga.fixQuality;
    fix_.satellitesUsed = gga.satellitesInUse;
    fix_.hdop = gga.horizontalDilution;
    // Without a fix, the altitude and position of the last one stay, while quality, satellite
    // count and HDOP above are replaced.
    if (gga.fixQuality > 0) {
      fix_.altitude = gga.antennaAltitude;
      if (const auto point = pointOf(gga.position)) addPosition(*point);
    }
  } else if (type == "RMC") {
    const auto rmc = fieldsOf<RmcMessage>(sentence);
    if (!rmc.utc.empty()) fix_.utc = clockOf(rmc.utc);
    // Guards the std::stoi calls in dateOfDdmmyy; an empty or odd date field leaves the known date
    // alone.
    if (allDigits(rmc.date)) fix_.date = dateOfDdmmyy(rmc.date);
    if (rmc.status == NmeaFlag::Yes) {
      fix_.speedKnots = rmc.speedOverGround;
      fix_.courseDegrees = rmc.trackMadeGood;
      if (const auto point = pointOf(rmc.position)) addPosition(*point);
    }
  } else if (type == "GLL") {
    const auto gll = fieldsOf<GllMessage>(sentence);
    if (!gll.utc.empty()) fix_.utc = clockOf(gll.utc);
    if (gll.status == NmeaFlag::Yes) {
      if (const auto point = pointOf(gll.position)) addPosition(*point);
    }
  } else if (type == "VTG") {
    const auto vtg = fieldsOf<VtgMessage>(sentence);
    fix_.speedKnots = vtg.speedKnots;
    fix_.courseDegrees = vtg.trackTrue;
  } else if (type == "ZDA") {
    const auto zda = fieldsOf<ZdaMessage>(sentence);
    if (!zda.utc.empty()) fix_.utc = clockOf(zda.utc);
    const std::string date = dateOf(zda.day, zda.month, zda.year);
    // dateOf returns empty text for a day or month out of range, which must not wipe a date
    // already known.
    if (!date.empty()) fix_.date = date;
  }
}

void ReceiverViewModel::takeUbx(const UbxMessageView& m) {
  // The name is read through info below, so a message without it is left before locking.
  if (m.info == nullptr) return;
  std::lock_guard lock(mutex_);
  if (m.info->name == "NAV-SAT") {
    takeUbxSatellites(m);
  } else if (m.info->name == "NAV-DOP") {
    fix_.pdop = m.value("pDOP");
    fix_.hdop = m.value("hDOP");
    fix_.vdop = m.value("vDOP");
  } else if (m.info->name == "NAV-PVT") {
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(m.value("hour")),
                  static_cast<int>(m.value("min")), static_cast<int>(m.value("sec")));
    const int valid = static_cast<int>(m.value("valid"));
    // Time and date have separate bits in valid, so one may be taken while the other keeps its
    // last value.
    if ((valid & 0x02) != 0) fix_.utc = text;
    if ((valid & 0x01) != 0) {
      fix_.date = dateOf(static_cast<int>(m.value("day")), static_cast<int>(m.value("month")),
                         static_cast<int>(m.value("year")));
    }
    static constexpr const char* kModes[] = {"No fix", "No fix", "2D", "3D"};
    const int fixType = static_cast<int>(m.value("fixType"));
    // Altitude, speed, course and position are taken only with both conditions met; otherwise
    // those of the last fix remain.
    const bool fixed = (static_cast<int>(m.value("flags")) & 0x01) != 0 && fixType >= 2;
    fix_.mode = fixType >= 0 && fixType <= 3 ? kModes[fixType] : "3D";
    fix_.satellitesUsed = static_cast<int>(m.value("numSV"));
    fix_.pdop = m.value("pDOP");
    if (fixed) {
      fix_.altitude = m.value("hMSL");
      // Millimetres per second to knots, by way of metres per hour: 1852 gives 1.852, then 6667.2,
      // then 3.6.
      fix_.speedKnots = m.value("gSpeed") / 1000 * 3600 / 1852;
      fix_.courseDegrees = m.value("headMot");
      // These values carry their sign already, so no hemisphere is applied as in pointOf.
      addPosition({m.value("lat"), m.value("lon")});
    }
  }
}

void ReceiverViewModel::takeUbxSatellites(const UbxMessageView& m) {
  const Clock::time_point time = now_();
  for (std::size_t i = 0; i < m.blockCount(); ++i) {
    const std::string system = systemOfGnssId(static_cast<int>(m.blockValue(i, "gnssId")));
    const int id = static_cast<int>(m.blockValue(i, "svId"));
    // A cno of 0 is stored as -1 below, the view's value for a satellite that is not tracked.
    const int cno = static_cast<int>(m.blockValue(i, "cno"));
    // The same map as for GSV, so the later report of a system and id wins.
    Satellite& entry = satellites_[{system, id}];
    entry.view = {system,
                  id,
                  static_cast<int>(m.blockValue(i, "elev")),
                  static_cast<int>(m.blockValue(i, "azim")),
                  cno > 0 ? cno : -1,
                  (static_cast<int>(m.blockValue(i, "flags")) & 0x08) != 0};
    entry.seen = time;
  }
}

void ReceiverViewModel::addPosition(TrackPoint point) {
  fix_.position = point;
  // Set before the test for a repeated point, so that a receiver standing still keeps a fresh fix
  // although its track does not grow.
  lastFix_ = now_();
  // GGA and RMC often report the same place in turn; equal neighbours are stored once.
  if (!track_.empty() && track_.back().latitude == point.latitude &&
      track_.back().longitude == point.longitude) {
    return;
  }
  track_.push_back(point);
  // Point 1001 pushes out the oldest.
  if (track_.size() > kTrackLength) track_.pop_front();
}

void ReceiverViewModel::takeAis(const AisMessage& message) {
  if (!message.error.empty()) return;
  const std::string_view name =
      message.find("shipname") != nullptr ? message.text("shipname") : message.text("name");
  // The fallbacks 91 and 181 are AIS's own values for "not available" and lie outside the ranges
  // tested next, so a missing field and an unavailable one both fail.
  const double latitude = message.number("lat", 91);
  const double longitude = message.number("lon", 181);
  // Type 4 is a base station's report, so its position is not shown as a vessel's.
  const bool positioned =
      message.type != 4 && std::abs(latitude) <= 90 && std::abs(longitude) <= 180;
  if (name.empty() && !positioned) return;
  std::lock_guard lock(mutex_);
  auto place = aisTargets_.find(message.mmsi);
  if (place == aisTargets_.end()) {
    // At the limit new vessels are turned away, but those already known are still updated.
    if (aisTargets_.size() >= kAisTargetLimit) return;
    place = aisTargets_.emplace(message.mmsi, AisTarget{}).first;
    place->second.view.mmsi = message.mmsi;
  }
  AisTargetView& view = place->second.view;
  if (!name.empty()) view.name.assign(name);
  // A name alone keeps its entry unpositioned, and snapshot leaves it out until a position
  // arrives.
  if (!positioned) return;
  place->second.positioned = true;
  view.position = {latitude, longitude};
  const double heading = message.number("heading", 511);
  const double course = message.number("course", 360);
  // Cleared first, so that a report with neither value does not keep an old direction. Heading 511
  // and course 360 mean "not available": heading 511 with course 87.5 gives 87.5.
  view.heading.reset();
  if (heading < 360) {
    view.heading = heading;
  } else if (course < 360) {
    view.heading = course;
  }
}

ReceiverView ReceiverViewModel::snapshot() const {
  const Clock::time_point time = now_();
  ReceiverView view;
  std::lock_guard lock(mutex_);
  for (const auto& [key, satellite] : satellites_) {
    // An entry refreshed between the clock reading and the lock has a negative age and stays in.
    // Older ones are only left out of the copy, not erased.
    if (time - satellite.seen <= kSatelliteTimeout) view.satellites.push_back(satellite.view);
  }
  view.track.assign(track_.begin(), track_.end());
  view.fix = fix_;
  // Worked out for each copy, since the stored summary does not hold an age.
  if (lastFix_) view.fix.sinceFix = time - *lastFix_;
  for (const auto& [mmsi, target] : aisTargets_) {
    if (target.positioned) view.aisTargets.push_back(target.view);
  }
  return view;
}

void ReceiverViewModel::clear() {
  // One lock over all of it, so that no snapshot shows a half-emptied model.
  std::lock_guard lock(mutex_);
  satellites_.clear();
  usedBySystem_.clear();
  track_.clear();
  fix_ = FixSummary();
  lastFix_.reset();
  aisTargets_.clear();
}
