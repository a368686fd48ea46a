// The sentence types that follow the common pattern: each lists its fields once, in fields(),
// and PatternMessage runs clear, decode and encode from that list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"
#include "nmea/pattern_message.h"

// Tells whether a waypoint's arrival circle was entered and its perpendicular passed. Members must
// be visited in fields(): one left out would not be cleared, decoded, encoded or listed, because
// PatternMessage works from that list.
class AamMessage : public PatternMessage<AamMessage> {
 public:
  // The mnemonic goes through the constructor that PatternMessage inherits from NmeaMessage.
  AamMessage() : PatternMessage("AAM") {}

  NmeaFlag arrivalCircleEntered = NmeaFlag::Unset;
  NmeaFlag perpendicularPassed = NmeaFlag::Unset;
  double arrivalCircleRadius = 0.0;
  std::string waypointId;

  // The visitor type is a template parameter so that one list serves clearing, decoding, encoding
  // and the FieldLister that PatternMessage::list passes in. Positions count from 1, as position 0
  // is the address field.
  template <class V>
  void fields(V& v) {
    // The argument is the position just past the last fixed field: the waypoint id is at 5, so 6
    // is passed.
    v.check(6);
    v(1, arrivalCircleEntered);
    v(2, perpendicularPassed);
    v(3, arrivalCircleRadius);
    // A literal is given no position number. Its place in the list, between 3 and 5, is what ties
    // it to position 4, so it must not be moved.
    v.literal("N");
    v(5, waypointId);
  }
};

// Steering data for a track between two waypoints. The three angles each have a reference in the
// next position, kept in a string member instead of a fixed literal, so an angle has to be read
// together with its reference.
class ApbMessage : public PatternMessage<ApbMessage> {
 public:
  ApbMessage() : PatternMessage("APB") {}

  NmeaFlag generalWarning = NmeaFlag::Unset;
  NmeaFlag cycleLock = NmeaFlag::Unset;
  double crossTrackError = 0.0;
  SteerSide steer = SteerSide::Unset;
  // The unit is data here, unlike the fixed "N" after the radius in AamMessage, so crossTrackError
  // has no meaning without it.
  std::string crossTrackUnits;
  NmeaFlag arrivalCircleEntered = NmeaFlag::Unset;
  NmeaFlag perpendicularPassed = NmeaFlag::Unset;
  double bearingOriginToDestination = 0.0;
  std::string bearingOriginToDestinationReference;
  std::string destinationWaypointId;
  double bearingToDestination = 0.0;
  std::string bearingToDestinationReference;
  double headingToSteer = 0.0;
  std::string headingToSteerReference;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    // Tail fields are not counted in this number. The fixed fields end at 14, so it is 15,
    // although the tail field below uses position 15 as well.
    v.check(15);
    v(1, generalWarning);
    v(2, cycleLock);
    v(3, crossTrackError);
    v(4, steer);
    v(5, crossTrackUnits);
    v(6, arrivalCircleEntered);
    v(7, perpendicularPassed);
    v(8, bearingOriginToDestination);
    v(9, bearingOriginToDestinationReference);
    v(10, destinationWaypointId);
    v(11, bearingToDestination);
    v(12, bearingToDestinationReference);
    v(13, headingToSteer);
    v(14, headingToSteerReference);
    // Wrapping the call in a lambda leaves it to the visitor whether the body runs, which a field
    // that older sentences lack needs. Tail fields also pass their member name.
    v.tail([&] { v(15, "modeIndicator", modeIndicator); });
  }
  // Rests on the mode indicator alone: generalWarning and cycleLock have no say. An empty
  // indicator, as in a new object, gives false.
  bool saysNotValid() const override { return modeIndicator == "N"; }
};

// No fields and no checksum test: any ASD sentence decodes.
class AsdMessage : public PatternMessage<AsdMessage> {
 public:
  AsdMessage() : PatternMessage("ASD") {}

  // Nothing is visited, so encoding adds no field between NmeaMessage::encode and finish().
  template <class V>
  void fields(V&) {}
};

// BEC, BWC and BWR: bearing and distance to a waypoint. BWC and BWR gained a mode indicator.
class WaypointBearingMessage : public PatternMessage<WaypointBearingMessage> {
 public:
  std::string utc;
  NmeaTime time{};
  GeoPosition waypointPosition;
  double bearingTrue = 0.0;
  double bearingMagnetic = 0.0;
  double distanceNauticalMiles = 0.0;
  std::string waypointId;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    v.check(13);
    // One position serves two members, utc and time, so the next position is 2 and not 3.
    v.utc(1, utc, time);
    // A GeoPosition spans four positions: latitude, N or S, longitude, E or W. Here they are 2 to
    // 5, which puts the true bearing at 6.
    v(2, waypointPosition);
    v(6, bearingTrue);
    v.literal("T");
    v(8, bearingMagnetic);
    v.literal("M");
    v(10, distanceNauticalMiles);
    v.literal("N");
    v(12, waypointId);
    // For BEC the tail is not visited at all, so clear and decode pass modeIndicator by. It stays
    // empty, and saysNotValid() false, unless a caller assigns it.
    if (hasModeTail_) v.tail([&] { v(13, "modeIndicator", modeIndicator); });
  }
  bool saysNotValid() const override { return modeIndicator == "N"; }

 protected:
  // Protected, so that a concrete type has to supply both the mnemonic and the choice of tail.
  WaypointBearingMessage(std::string_view mnemonicText, bool hasModeTail)
      : PatternMessage(mnemonicText), hasModeTail_(hasModeTail) {}

 private:
  // Must stay out of fields(): it belongs to the sentence type, not to the received data, and a
  // clear would otherwise reset it.
  bool hasModeTail_;
};

// PatternMessage was given WaypointBearingMessage as T and casts to that class, so a fields()
// added here would not be run by it.
class BecMessage : public WaypointBearingMessage {
 public:
  BecMessage() : WaypointBearingMessage("BEC", false) {}
};

// Positions 1 to 12 are those of BEC; the true argument adds the mode indicator at 13.
class BwcMessage : public WaypointBearingMessage {
 public:
  BwcMessage() : WaypointBearingMessage("BWC", true) {}
};

class BwrMessage : public WaypointBearingMessage {
 public:
  BwrMessage() : WaypointBearingMessage("BWR", true) {}
};

// BOD and BWW: bearing from one waypoint to another.
class WaypointToWaypointMessage : public PatternMessage<WaypointToWaypointMessage> {
 public:
  // True and magnetic bearing are separate values. Nothing here derives one from the other, so
  // code that fills a message for encoding has to set both.
  double bearingTrue = 0.0;
  double bearingMagnetic = 0.0;
  std::string toWaypointId;
  std::string fromWaypointId;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, bearingTrue);
    v.literal("T");
    v(3, bearingMagnetic);
    v.literal("M");
    // The destination comes before the origin: 5 is where the bearing leads, 6 is where it starts.
    v(5, toWaypointId);
    v(6, fromWaypointId);
  }

 protected:
  explicit WaypointToWaypointMessage(std::string_view mnemonicText)
      : PatternMessage(mnemonicText) {}
};

// Shares the field list of BWW and differs in its mnemonic and in having its own describeTo().
class BodMessage : public WaypointToWaypointMessage {
 public:
  BodMessage() : WaypointToWaypointMessage("BOD") {}
  void describeTo(std::string& out) const override;
};

class BwwMessage : public WaypointToWaypointMessage {
 public:
  BwwMessage() : WaypointToWaypointMessage("BWW") {}
};

// One depth in three units. The members are not converted into each other, so setting depthMetres
// alone leaves feet and fathoms at their old values.
class DbtMessage : public PatternMessage<DbtMessage> {
 public:
  DbtMessage() : PatternMessage("DBT") {}

  double depthFeet = 0.0;
  double depthMetres = 0.0;
  double depthFathoms = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, depthFeet);
    // Case matters in these letters: the small "f" at 2 marks feet, the capital "F" at 6 marks
    // fathoms.
    v.literal("f");
    v(3, depthMetres);
    v.literal("M");
    v(5, depthFathoms);
    v.literal("F");
  }
};

class DptMessage : public PatternMessage<DptMessage> {
 public:
  DptMessage() : PatternMessage("DPT") {}

  double depthMetres = 0.0;
  // Kept apart from depthMetres; the two are not added together here, so a reader of the depth has
  // to apply the offset itself.
  double transducerOffset = 0.0;
  double maximumRange = 0.0;  // tail, NMEA 2.3: metres

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, depthMetres);
    v(2, transducerOffset);
    // The two fixed fields end at 2, so the tail begins at 3, the same number that check receives.
    v.tail([&] { v(3, "maximumRange", maximumRange); });
  }
};

// Radio tuning data: two frequencies, a mode and a power level fill positions 1 to 4 without unit
// letters between them.
class FsiMessage : public PatternMessage<FsiMessage> {
 public:
  FsiMessage() : PatternMessage("FSI") {}

  double transmitFrequency = 0.0;
  double receiveFrequency = 0.0;
  RadioMode mode = RadioMode::Unset;
  std::int16_t powerLevel = 0;

  template <class V>
  void fields(V& v) {
    v.check(5);
    v(1, transmitFrequency);
    v(2, receiveFrequency);
    v(3, mode);
    v(4, powerLevel);
  }
};

// The eleven position-fix types GDA ... GXP: a fix at a waypoint.
class PositionFixMessage : public PatternMessage<PositionFixMessage> {
 public:
  std::string utc;
  NmeaTime time{};
  GeoPosition position;
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v.utc(1, utc, time);
    v(2, position);
    // The fix at 2 takes four positions, 2 to 5, so the waypoint id comes at 6 and check gets 7.
    v(6, waypointId);
  }

  // Declared on the shared base, so the eleven types inherit one definition.
  void describeTo(std::string& out) const override;

 protected:
  // Protected, so a fix is built through a derived type that names its own mnemonic.
  explicit PositionFixMessage(std::string_view mnemonicText) : PatternMessage(mnemonicText) {}
};

// This type and the ten that follow differ from one another by mnemonic alone. Another of the kind
// needs no more than a constructor, as the field list comes from the base.
class GdaMessage : public PositionFixMessage {
 public:
  GdaMessage() : PositionFixMessage("GDA") {}
};
class GdfMessage : public PositionFixMessage {
 public:
  GdfMessage() : PositionFixMessage("GDF") {}
};
class GdpMessage : public PositionFixMessage {
 public:
  GdpMessage() : PositionFixMessage("GDP") {}
};
class GlaMessage : public PositionFixMessage {
 public:
  GlaMessage() : PositionFixMessage("GLA") {}
};
class GlfMessage : public PositionFixMessage {
 public:
  GlfMessage() : PositionFixMessage("GLF") {}
};
class GlpMessage : public PositionFixMessage {
 public:
  GlpMessage() : PositionFixMessage("GLP") {}
};
class GoaMessage : public PositionFixMessage {
 public:
  GoaMessage() : PositionFixMessage("GOA") {}
};
class GofMessage : public PositionFixMessage {
 public:
  GofMessage() : PositionFixMessage("GOF") {}
};
class GopMessage : public PositionFixMessage {
 public:
  GopMessage() : PositionFixMessage("GOP") {}
};
class GxfMessage : public PositionFixMessage {
 public:
  GxfMessage() : PositionFixMessage("GXF") {}
};
class GxpMessage : public PositionFixMessage {
 public:
  GxpMessage() : PositionFixMessage("GXP") {}
};

// A fix with its quality figures. The position members hold numbers even when there is no fix, so
// check fixQuality first: its starting value 0 also means no fix.
class GgaMessage : public PatternMessage<GgaMessage> {
 public:
  GgaMessage() : PatternMessage("GGA") {}

  std::string utc;
  NmeaTime time{};
  GeoPosition position;
  std::int32_t fixQuality = 0;  // 1 GPS fix, 2 differential GPS fix, else no fix
  std::int32_t satellitesInUse = 0;
  double horizontalDilution = 0.0;
  double antennaAltitude = 0.0;    // metres
  double geoidalSeparation = 0.0;  // metres
  double differentialAge = 0.0;    // seconds
  std::int32_t differentialStation = 0;

  template <class V>
  void fields(V& v) {
    v.check(15);
    v.utc(1, utc, time);
    v(2, position);
    v(6, fixQuality);
    v(7, satellitesInUse);
    v(8, horizontalDilution);
    v(9, antennaAltitude);
    // Unit of the antenna altitude, at position 10. The second "M", at 12, belongs to the geoidal
    // separation.
    v.literal("M");
    v(11, geoidalSeparation);
    v.literal("M");
    v(13, differentialAge);
    v(14, differentialStation);
  }

  void describeTo(std::string& out) const override;
};

// The position leads in this sentence and takes 1 to 4, so the time sits at 5 and not at 1 as in
// GGA.
class GllMessage : public PatternMessage<GllMessage> {
 public:
  GllMessage() : PatternMessage("GLL") {}

  GeoPosition position;
  std::string utc;
  NmeaTime time{};
  NmeaFlag status = NmeaFlag::Unset;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, position);
    v.utc(5, utc, time);
    v(6, status);
    v.tail([&] { v(7, "modeIndicator", modeIndicator); });
  }

  void describeTo(std::string& out) const override;
  // Either sign is enough. A sentence without the tail can still say it through status, and mode
  // "N" counts whatever status holds. NmeaFlag::Unset is not taken as No.
  bool saysNotValid() const override { return modeIndicator == "N" || status == NmeaFlag::No; }
};

class GtdMessage : public PatternMessage<GtdMessage> {
 public:
  GtdMessage() : PatternMessage("GTD") {}

  // The time differences are kept as text, so turning them into numbers is left to the user of the
  // message.
  std::array<std::string, 5> timeDifferences;

  template <class V>
  void fields(V& v) {
    v.check(6);
    // The position is the index plus one: i = 0 visits 1 and i = 4 visits 5. The loop bound, the
    // array size and the 6 given to check have to change together.
    for (int i = 0; i < 5; ++i) v(1 + i, timeDifferences[i]);
  }
};

class GxaMessage : public PatternMessage<GxaMessage> {
 public:
  GxaMessage() : PatternMessage("GXA") {}

  std::string utc;
  NmeaTime time{};
  GeoPosition position;
  std::string waypointId;
  std::uint16_t satellite = 0;

  template <class V>
  void fields(V& v) {
    v.check(8);
    v.utc(1, utc, time);
    // Spans 2 to 5, so the waypoint id is at 6 and the satellite at 7.
    v(2, position);
    v(6, waypointId);
    v.decimalAsHex(7, satellite);
  }
};

// One compass heading and nothing else: no reference letter follows it, unlike in HDM and HDT, so
// check gets 2 and not 3.
class HccMessage : public PatternMessage<HccMessage> {
 public:
  HccMessage() : PatternMessage("HCC") {}

  double compassHeading = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(2);
    v(1, compassHeading);
  }

  void describeTo(std::string& out) const override;
};

// Deviation and variation each come as a number with an east or west direction in the next
// position. Neither is applied to magneticHeading here.
class HdgMessage : public PatternMessage<HdgMessage> {
 public:
  HdgMessage() : PatternMessage("HDG") {}

  double magneticHeading = 0.0;
  double deviation = 0.0;
  LonHemisphere deviationDirection = LonHemisphere::Unset;
  double variation = 0.0;
  LonHemisphere variationDirection = LonHemisphere::Unset;

  template <class V>
  void fields(V& v) {
    v.check(6);
    v(1, magneticHeading);
    v(2, deviation);
    v(3, deviationDirection);
    v(4, variation);
    v(5, variationDirection);
  }
};

// The reference is fixed by the literal "M" at position 2, so it has no member of its own.
class HdmMessage : public PatternMessage<HdmMessage> {
 public:
  HdmMessage() : PatternMessage("HDM") {}

  double magneticHeading = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, magneticHeading);
    v.literal("M");
  }

  void describeTo(std::string& out) const override;
};

// Has the layout of HDM, with "T" for true at position 2 where HDM has "M".
class HdtMessage : public PatternMessage<HdtMessage> {
 public:
  HdtMessage() : PatternMessage("HDT") {}

  double trueHeading = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, trueHeading);
    v.literal("T");
  }

  void describeTo(std::string& out) const override;
};

// Holds the heading to steer twice, true at 1 and magnetic at 3. Neither is computed from the
// other.
class HscMessage : public PatternMessage<HscMessage> {
 public:
  HscMessage() : PatternMessage("HSC") {}

  double headingTrue = 0.0;
  double headingMagnetic = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(5);
    v(1, headingTrue);
    v.literal("T");
    v(3, headingMagnetic);
    v.literal("M");
  }
};

class ImaMessage : public PatternMessage<ImaMessage> {
 public:
  ImaMessage() : PatternMessage("IMA") {}

  std::string vesselName;
  std::string callSign;
  GeoPosition position;
  double headingTrue = 0.0;
  double headingMagnetic = 0.0;
  double speedKnots = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(13);
    v(1, vesselName);
    v(2, callSign);
    // Covers 3 to 6, because the vessel name and call sign take 1 and 2; the true heading follows
    // at 7.
    v(3, position);
    v(7, headingTrue);
    v.literal("T");
    v(9, headingMagnetic);
    v.literal("M");
    v(11, speedKnots);
    v.literal("N");
  }
};

class MhuMessage : public PatternMessage<MhuMessage> {
 public:
  MhuMessage() : PatternMessage("MHU") {}

  double relativeHumidity = 0.0;
  double absoluteHumidity = 0.0;
  double dewPoint = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(5);
    v(1, relativeHumidity);
    v(2, absoluteHumidity);
    v(3, dewPoint);
    // Position 4 is the unit of the dew point. The two humidities at 1 and 2 are visited without a
    // unit letter.
    v.literal("C");
  }
};

class MtaMessage : public PatternMessage<MtaMessage> {
 public:
  MtaMessage() : PatternMessage("MTA") {}

  double airTemperature = 0.0;
  // A member and not a literal, so airTemperature has to be read together with it; no conversion
  // is made here.
  std::string unit;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, airTemperature);
    v(2, unit);
  }

  void describeTo(std::string& out) const override;
};

// Has the same layout as MTA, value at 1 and unit at 2, but for water instead of air.
class MtwMessage : public PatternMessage<MtwMessage> {
 public:
  MtwMessage() : PatternMessage("MTW") {}

  double waterTemperature = 0.0;
  std::string unit;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, waterTemperature);
    v(2, unit);
  }

  void describeTo(std::string& out) const override;
};

// The angle depends on reference and the speed on speedUnit, each in the position after its value.
// Both are stored as strings, so code that compares wind data has to look at them first.
class MwvMessage : public PatternMessage<MwvMessage> {
 public:
  MwvMessage() : PatternMessage("MWV") {}

  double windAngle = 0.0;
  std::string reference;
  double windSpeed = 0.0;
  std::string speedUnit;
  NmeaFlag status = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(6);
    v(1, windAngle);
    v(2, reference);
    v(3, windSpeed);
    v(4, speedUnit);
    v(5, status);
  }
};

// Heading, course and speed each have a status or a reference in the next position. Set and drift,
// at 7 and 8, stand without one, and speedUnit closes the list at 9.
class OsdMessage : public PatternMessage<OsdMessage> {
 public:
  OsdMessage() : PatternMessage("OSD") {}

  double headingTrue = 0.0;
  NmeaFlag headingStatus = NmeaFlag::Unset;
  double course = 0.0;
  SpeedReference courseReference = SpeedReference::Unset;
  double speed = 0.0;
  SpeedReference speedReference = SpeedReference::Unset;
  double set = 0.0;
  double drift = 0.0;
  std::string speedUnit;

  template <class V>
  void fields(V& v) {
    v.check(10);
    v(1, headingTrue);
    v(2, headingStatus);
    v(3, course);
    v(4, courseReference);
    v(5, speed);
    v(6, speedReference);
    v(7, set);
    v(8, drift);
    v(9, speedUnit);
  }
};

// The sign gives the side of the turn, with no letter for it: -12.5 means 12.5 degrees per minute
// to port. Consult status before using the rate.
class RotMessage : public PatternMessage<RotMessage> {
 public:
  RotMessage() : PatternMessage("ROT") {}

  double rateOfTurn = 0.0;  // degrees per minute, negative to port
  NmeaFlag status = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, rateOfTurn);
    v(2, status);
  }

  void describeTo(std::string& out) const override;
};

// The speed and pitch belong to whatever source and engineNumber name together, so keep these
// members paired when storing several messages.
class RpmMessage : public PatternMessage<RpmMessage> {
 public:
  RpmMessage() : PatternMessage("RPM") {}

  std::string source;
  std::int32_t engineNumber = 0;
  double revolutionsPerMinute = 0.0;
  double propellerPitch = 0.0;
  NmeaFlag status = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(6);
    v(1, source);
    v(2, engineNumber);
    v(3, revolutionsPerMinute);
    v(4, propellerPitch);
    v(5, status);
  }
};

// Each rudder angle is followed by its own status, starboard at 1 and 2, port at 3 and 4. One side
// can therefore be marked differently from the other.
class RsaMessage : public PatternMessage<RsaMessage> {
 public:
  RsaMessage() : PatternMessage("RSA") {}

  double starboardRudderAngle = 0.0;
  NmeaFlag starboardStatus = NmeaFlag::Unset;
  double portRudderAngle = 0.0;
  NmeaFlag portStatus = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(5);
    v(1, starboardRudderAngle);
    v(2, starboardStatus);
    v(3, portRudderAngle);
    v(4, portStatus);
  }
};

// Carries a single number. A decoded 0 looks the same as the starting value, so the member alone
// does not show that a sentence was read.
class StnMessage : public PatternMessage<StnMessage> {
 public:
  StnMessage() : PatternMessage("STN") {}

  std::int32_t talkerIdNumber = 0;

  template <class V>
  void fields(V& v) {
    v.check(2);
    v(1, talkerIdNumber);
  }
};

class TepMessage : public PatternMessage<TepMessage> {
 public:
  TepMessage() : PatternMessage("TEP") {}

  double predictedElevation = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(3);
    v(1, predictedElevation);
    // The "D" at position 2 marks degrees.
    v.literal("D");
  }

  void describeTo(std::string& out) const override;
};

class TrfMessage : public PatternMessage<TrfMessage> {
 public:
  TrfMessage() : PatternMessage("TRF") {}

  std::string utc;
  NmeaTime time{};
  std::string date;
  GeoPosition position;
  double elevationAngle = 0.0;
  double iterations = 0.0;
  double dopplerIntervals = 0.0;
  double updateDistance = 0.0;
  double satelliteId = 0.0;
  NmeaFlag dataValid = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(13);
    v.utc(1, utc, time);
    // The date stays text and is not merged into time, so a full moment has to be put together
    // from both members.
    v(2, date);
    // Spans 3 to 6, since the date has pushed the fix one position on; the elevation angle follows
    // at 7.
    v(3, position);
    v(7, elevationAngle);
    v(8, iterations);
    v(9, dopplerIntervals);
    v(10, updateDistance);
    v.integerAsReal(11, satelliteId);
    v(12, dataValid);
  }
};

// One tracked target. Bearing and course each have a reference in the next position, at 4 and 7,
// and must be read with it.
class TtmMessage : public PatternMessage<TtmMessage> {
 public:
  TtmMessage() : PatternMessage("TTM") {}

  // Letters of targetStatus: "L" lost 1, "Q" query 2, "T" tracking 3.
  static constexpr const char* kTargetStatusLetters = "LQT";

  std::int32_t targetNumber = 0;
  double targetDistance = 0.0;
  double bearing = 0.0;
  std::string bearingReference;
  double targetSpeed = 0.0;
  double targetCourse = 0.0;
  std::string courseReference;
  double closestApproachDistance = 0.0;
  double timeToClosestApproach = 0.0;
  std::string unit;
  std::string targetName;
  // Starts at 0, which is none of the codes 1 to 3 that kTargetStatusLetters stands for.
  int targetStatus = 0;
  std::string referenceTarget;

  template <class V>
  void fields(V& v) {
    v.check(14);
    v(1, targetNumber);
    v(2, targetDistance);
    v(3, bearing);
    v(4, bearingReference);
    v(5, targetSpeed);
    v(6, targetCourse);
    v(7, courseReference);
    v(8, closestApproachDistance);
    v(9, timeToClosestApproach);
    v(10, unit);
    v(11, targetName);
    // The code is the letter's place in kTargetStatusLetters counted from 1, so "Q" is 2.
    // Reordering that string would change the meaning of stored codes.
    v.letterCode(12, targetStatus, kTargetStatusLetters);
    v(13, referenceTarget);
  }
};

// Two groups of three: speed through water at 1 to 3 and speed over ground at 4 to 6. Each ends in
// its own status, so test the one that belongs to the speed in use.
class VbwMessage : public PatternMessage<VbwMessage> {
 public:
  VbwMessage() : PatternMessage("VBW") {}

  double longitudinalWaterSpeed = 0.0;
  double transverseWaterSpeed = 0.0;
  NmeaFlag waterSpeedStatus = NmeaFlag::Unset;
  double longitudinalGroundSpeed = 0.0;
  double transverseGroundSpeed = 0.0;
  NmeaFlag groundSpeedStatus = NmeaFlag::Unset;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, longitudinalWaterSpeed);
    v(2, transverseWaterSpeed);
    v(3, waterSpeedStatus);
    v(4, longitudinalGroundSpeed);
    v(5, transverseGroundSpeed);
    v(6, groundSpeedStatus);
  }
};

// Direction and speed of a current. The direction appears twice, true and magnetic, and the
// literal "N" at 6 fixes the speed unit as knots.
class VdrMessage : public PatternMessage<VdrMessage> {
 public:
  VdrMessage() : PatternMessage("VDR") {}

  double directionTrue = 0.0;
  double directionMagnetic = 0.0;
  double currentSpeed = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, directionTrue);
    v.literal("T");
    v(3, directionMagnetic);
    v.literal("M");
    v(5, currentSpeed);
    v.literal("N");
  }
};

// Speed is carried in knots and again in kilometres per hour, and setting one does not update the
// other: for 10 knots the caller also has to store 18.52.
class VhwMessage : public PatternMessage<VhwMessage> {
 public:
  VhwMessage() : PatternMessage("VHW") {}

  double headingTrue = 0.0;
  double headingMagnetic = 0.0;
  double speedKnots = 0.0;
  double speedKilometresPerHour = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(9);
    v(1, headingTrue);
    v.literal("T");
    v(3, headingMagnetic);
    v.literal("M");
    v(5, speedKnots);
    v.literal("N");
    v(7, speedKilometresPerHour);
    v.literal("K");
  }
};

class VlwMessage : public PatternMessage<VlwMessage> {
 public:
  VlwMessage() : PatternMessage("VLW") {}

  double totalDistance = 0.0;
  double distanceSinceReset = 0.0;
  // Tail, NMEA 4.0: distances over ground, nautical miles.
  double totalGroundDistance = 0.0;
  double groundDistanceSinceReset = 0.0;

  template <class V>
  void fields(V& v) {
    // The two fixed distances and their units end at 4, hence 5, even though the tail runs on to
    // 8.
    v.check(5);
    v(1, totalDistance);
    v.literal("N");
    v(3, distanceSinceReset);
    v.literal("N");
    // One lambda holds both ground distances with their unit letters, so they form a single tail:
    // values at 5 and 7, "N" at 6 and 8. A letter left outside would no longer depend on the tail.
    v.tail([&] {
      v(5, "totalGroundDistance", totalGroundDistance);
      v.literal("N");
      v(7, "groundDistanceSinceReset", groundDistanceSinceReset);
      v.literal("N");
    });
  }
};

class VpwMessage : public PatternMessage<VpwMessage> {
 public:
  VpwMessage() : PatternMessage("VPW") {}

  double speedKnots = 0.0;
  double speedMetresPerSecond = 0.0;

  template <class V>
  void fields(V& v) {
    v.check(5);
    v(1, speedKnots);
    v.literal("N");
    v(3, speedMetresPerSecond);
    // Stands for metres per second here, not for magnetic as the same letter does in VHW and VTG.
    v.literal("M");
  }
};

// Track and speed over ground, each in two forms that are stored independently: true and magnetic,
// knots and kilometres per hour.
class VtgMessage : public PatternMessage<VtgMessage> {
 public:
  VtgMessage() : PatternMessage("VTG") {}

  double trackTrue = 0.0;
  double trackMagnetic = 0.0;
  double speedKnots = 0.0;
  double speedKilometresPerHour = 0.0;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    v.check(9);
    v(1, trackTrue);
    v.literal("T");
    v(3, trackMagnetic);
    v.literal("M");
    v(5, speedKnots);
    v.literal("N");
    v(7, speedKilometresPerHour);
    v.literal("K");
    v.tail([&] { v(9, "modeIndicator", modeIndicator); });
  }
  // This list has no status flag, so the mode indicator is the one sign available; when it is
  // empty the answer is false.
  bool saysNotValid() const override { return modeIndicator == "N"; }
};

// The efficiency is a whole number, so a fraction of a percent cannot be held.
class VweMessage : public PatternMessage<VweMessage> {
 public:
  VweMessage() : PatternMessage("VWE") {}

  std::int32_t windTrackEfficiency = 0;  // percent

  template <class V>
  void fields(V& v) {
    v.check(2);
    v(1, windTrackEfficiency);
  }
};

class WcvMessage : public PatternMessage<WcvMessage> {
 public:
  WcvMessage() : PatternMessage("WCV") {}

  double closureVelocity = 0.0;  // knots
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v(1, closureVelocity);
    v.literal("N");
    // The id is at 3 because the speed unit takes position 2.
    v(3, waypointId);
  }
};

// WDC and WDR: distance to a waypoint.
class WaypointDistanceMessage : public PatternMessage<WaypointDistanceMessage> {
 public:
  double distanceNauticalMiles = 0.0;
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v(1, distanceNauticalMiles);
    v.literal("N");
    // Value, unit and id sit at 1, 2 and 3, the layout that WCV uses too.
    v(3, waypointId);
  }

 protected:
  // Takes the mnemonic, the one thing in which WDC and WDR differ.
  explicit WaypointDistanceMessage(std::string_view mnemonicText) : PatternMessage(mnemonicText) {}
};

class WdcMessage : public WaypointDistanceMessage {
 public:
  WdcMessage() : WaypointDistanceMessage("WDC") {}
};

class WdrMessage : public WaypointDistanceMessage {
 public:
  WdrMessage() : WaypointDistanceMessage("WDR") {}
};

// The distance between two waypoints in nautical miles and kilometres, stored independently. As in
// BOD, the destination at 5 comes before the origin at 6.
class WncMessage : public PatternMessage<WncMessage> {
 public:
  WncMessage() : PatternMessage("WNC") {}

  double distanceNauticalMiles = 0.0;
  double distanceKilometres = 0.0;
  std::string toWaypointId;
  std::string fromWaypointId;

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, distanceNauticalMiles);
    v.literal("N");
    v(3, distanceKilometres);
    v.literal("K");
    v(5, toWaypointId);
    v(6, fromWaypointId);
  }
};

class WplMessage : public PatternMessage<WplMessage> {
 public:
  WplMessage() : PatternMessage("WPL") {}

  GeoPosition position;
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(6);
    // Covers 1 to 4, so the waypoint id is at 5 and check gets 6.
    v(1, position);
    v(5, waypointId);
  }
};

class XteMessage : public PatternMessage<XteMessage> {
 public:
  XteMessage() : PatternMessage("XTE") {}

  NmeaFlag generalWarning = NmeaFlag::Unset;
  NmeaFlag cycleLock = NmeaFlag::Unset;
  double crossTrackError = 0.0;
  SteerSide steer = SteerSide::Unset;
  // Read from the sentence, whereas XtrMessage fixes the unit with a literal "N".
  std::string units;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    v.check(6);
    v(1, generalWarning);
    v(2, cycleLock);
    v(3, crossTrackError);
    v(4, steer);
    v(5, units);
    v.tail([&] { v(6, "modeIndicator", modeIndicator); });
  }
  // The two warning flags are not consulted, so a caller that cares about them has to test them
  // separately.
  bool saysNotValid() const override { return modeIndicator == "N"; }
};

// A shorter relative of XTE: no warning flags, no mode tail and a fixed unit. The side to steer is
// in steer, apart from the size of the error.
class XtrMessage : public PatternMessage<XtrMessage> {
 public:
  XtrMessage() : PatternMessage("XTR") {}

  double crossTrackError = 0.0;
  SteerSide steer = SteerSide::Unset;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v(1, crossTrackError);
    v(2, steer);
    v.literal("N");
  }
};
