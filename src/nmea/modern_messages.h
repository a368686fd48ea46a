// The sentence types of NMEA 0183 2.3 to 4.11 that the original catalogue does not hold; only
// the modern decoding knows them. Each lists its fields once, by number and name, and every
// field is listed in the decoded output.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"
#include "nmea/pattern_message.h"

// Fix data of any satellite system, with a mode letter per system (GPS, GLONASS, Galileo,
// BeiDou, QZSS, NavIC in that order).
class GnsMessage : public PatternMessage<GnsMessage> {
 public:
  GnsMessage() : PatternMessage("GNS") {}

  std::string utc;
  NmeaTime time{};
  GeoPosition position;
  std::string modeIndicator;
  std::int32_t satellitesInUse = 0;
  double horizontalDilution = 0.0;
  double altitude = 0.0;           // metres above mean sea level
  double geoidalSeparation = 0.0;  // metres
  double differentialAge = 0.0;    // seconds
  std::string differentialStation;
  std::string navigationalStatus;

  template <class V>
  void fields(V& v) {
    v.utc(1, "utc", utc, time);
    v(2, "position", position);
    v(6, "modeIndicator", modeIndicator);
    v(7, "satellitesInUse", satellitesInUse);
    v(8, "horizontalDilution", horizontalDilution);
    v(9, "altitude", altitude);
    v(10, "geoidalSeparation", geoidalSeparation);
    v(11, "differentialAge", differentialAge);
    v(12, "differentialStation", differentialStation);
    v(13, "navigationalStatus", navigationalStatus);
  }
  void describeTo(std::string& out) const override;
};

// Pseudorange error statistics: the error ellipse and the standard deviations, in metres.
class GstMessage : public PatternMessage<GstMessage> {
 public:
  GstMessage() : PatternMessage("GST") {}

  std::string utc;
  NmeaTime time{};
  double rangeRms = 0.0;
  double ellipseMajor = 0.0;
  double ellipseMinor = 0.0;
  double ellipseOrientation = 0.0;  // degrees from true north
  double latitudeError = 0.0;
  double longitudeError = 0.0;
  double altitudeError = 0.0;

  template <class V>
  void fields(V& v) {
    v.utc(1, "utc", utc, time);
    v(2, "rangeRms", rangeRms);
    v(3, "ellipseMajor", ellipseMajor);
    v(4, "ellipseMinor", ellipseMinor);
    v(5, "ellipseOrientation", ellipseOrientation);
    v(6, "latitudeError", latitudeError);
    v(7, "longitudeError", longitudeError);
    v(8, "altitudeError", altitudeError);
  }
  void describeTo(std::string& out) const override;
};

// Satellite fault detection: expected errors and the most likely failed satellite.
class GbsMessage : public PatternMessage<GbsMessage> {
 public:
  GbsMessage() : PatternMessage("GBS") {}

  std::string utc;
  NmeaTime time{};
  double latitudeError = 0.0;  // metres
  double longitudeError = 0.0;
  double altitudeError = 0.0;
  std::int32_t failedSatellite = 0;
  double missedDetectionProbability = 0.0;
  double bias = 0.0;
  double biasDeviation = 0.0;
  std::int32_t systemId = 0;
  std::int32_t signalId = 0;

  template <class V>
  void fields(V& v) {
    v.utc(1, "utc", utc, time);
    v(2, "latitudeError", latitudeError);
    v(3, "longitudeError", longitudeError);
    v(4, "altitudeError", altitudeError);
    v(5, "failedSatellite", failedSatellite);
    v(6, "missedDetectionProbability", missedDetectionProbability);
    v(7, "bias", bias);
    v(8, "biasDeviation", biasDeviation);
    v(9, "systemId", systemId);
    v(10, "signalId", signalId);
  }
  void describeTo(std::string& out) const override;
};

// Range residuals of the satellites used in the fix, in metres.
class GrsMessage : public PatternMessage<GrsMessage> {
 public:
  GrsMessage() : PatternMessage("GRS") {}

  static constexpr std::array<std::string_view, 12> kResidualNames = {
      "residual1", "residual2", "residual3", "residual4",  "residual5",  "residual6",
      "residual7", "residual8", "residual9", "residual10", "residual11", "residual12"};

  std::string utc;
  NmeaTime time{};
  std::int32_t residualMode = 0;  // 0 residuals of the fix, 1 recomputed after it
  std::array<double, 12> residuals{};
  std::int32_t systemId = 0;
  std::int32_t signalId = 0;

  template <class V>
  void fields(V& v) {
    v.utc(1, "utc", utc, time);
    v(2, "residualMode", residualMode);
    for (int i = 0; i < 12; ++i) v(3 + i, kResidualNames[i], residuals[i]);
    v(15, "systemId", systemId);
    v(16, "signalId", signalId);
  }
  void describeTo(std::string& out) const override;
};

// The datum positions are given in, and its offsets from the reference datum.
class DtmMessage : public PatternMessage<DtmMessage> {
 public:
  DtmMessage() : PatternMessage("DTM") {}

  std::string datum;
  std::string subdivision;
  double latitudeOffset = 0.0;  // minutes
  std::string latitudeOffsetDirection;
  double longitudeOffset = 0.0;  // minutes
  std::string longitudeOffsetDirection;
  double altitudeOffset = 0.0;  // metres
  std::string referenceDatum;

  template <class V>
  void fields(V& v) {
    v(1, "datum", datum);
    v(2, "subdivision", subdivision);
    v(3, "latitudeOffset", latitudeOffset);
    v(4, "latitudeOffsetDirection", latitudeOffsetDirection);
    v(5, "longitudeOffset", longitudeOffset);
    v(6, "longitudeOffsetDirection", longitudeOffsetDirection);
    v(7, "altitudeOffset", altitudeOffset);
    v(8, "referenceDatum", referenceDatum);
  }
  void describeTo(std::string& out) const override;
};

// A text message from the device.
class TxtMessage : public PatternMessage<TxtMessage> {
 public:
  TxtMessage() : PatternMessage("TXT") {}

  std::int32_t totalSentences = 0;
  std::int32_t sentenceNumber = 0;
  std::int32_t textId = 0;
  std::string text;

  template <class V>
  void fields(V& v) {
    v(1, "totalSentences", totalSentences);
    v(2, "sentenceNumber", sentenceNumber);
    v(3, "textId", textId);
    v(4, "text", text);
  }
  void describeTo(std::string& out) const override;
};

// True heading with a mode letter.
class ThsMessage : public PatternMessage<ThsMessage> {
 public:
  ThsMessage() : PatternMessage("THS") {}

  double trueHeading = 0.0;
  std::string modeIndicator;  // A autonomous, E estimated, M manual, S simulator, V not valid

  template <class V>
  void fields(V& v) {
    v(1, "trueHeading", trueHeading);
    v(2, "modeIndicator", modeIndicator);
  }
  void describeTo(std::string& out) const override;
};

class DbsMessage : public PatternMessage<DbsMessage> {
 public:
  DbsMessage() : PatternMessage("DBS") {}

  double depthFeet = 0.0;
  double depthMetres = 0.0;
  double depthFathoms = 0.0;

  template <class V>
  void fields(V& v) {
    v(1, "depthFeet", depthFeet);
    v.literal("f");
    v(3, "depthMetres", depthMetres);
    v.literal("M");
    v(5, "depthFathoms", depthFathoms);
    v.literal("F");
  }
};

// Meteorological composite.
class MdaMessage : public PatternMessage<MdaMessage> {
 public:
  MdaMessage() : PatternMessage("MDA") {}

  double pressureInches = 0.0;
  double pressureBars = 0.0;
  double airTemperature = 0.0;  // degrees Celsius
  double waterTemperature = 0.0;
  double relativeHumidity = 0.0;  // per cent
  double absoluteHumidity = 0.0;  // per cent
  double dewPoint = 0.0;          // degrees Celsius
  double windDirectionTrue = 0.0;
  double windDirectionMagnetic = 0.0;
  double windSpeedKnots = 0.0;
  double windSpeedMetres = 0.0;  // per second

  template <class V>
  void fields(V& v) {
    v(1, "pressureInches", pressureInches);
    v.literal("I");
    v(3, "pressureBars", pressureBars);
    v.literal("B");
    v(5, "airTemperature", airTemperature);
    v.literal("C");
    v(7, "waterTemperature", waterTemperature);
    v.literal("C");
    v(9, "relativeHumidity", relativeHumidity);
    v(10, "absoluteHumidity", absoluteHumidity);
    v(11, "dewPoint", dewPoint);
    v.literal("C");
    v(13, "windDirectionTrue", windDirectionTrue);
    v.literal("T");
    v(15, "windDirectionMagnetic", windDirectionMagnetic);
    v.literal("M");
    v(17, "windSpeedKnots", windSpeedKnots);
    v.literal("N");
    v(19, "windSpeedMetres", windSpeedMetres);
    v.literal("M");
  }
};

// Wind direction and speed.
class MwdMessage : public PatternMessage<MwdMessage> {
 public:
  MwdMessage() : PatternMessage("MWD") {}

  double windDirectionTrue = 0.0;
  double windDirectionMagnetic = 0.0;
  double windSpeedKnots = 0.0;
  double windSpeedMetres = 0.0;  // per second

  template <class V>
  void fields(V& v) {
    v(1, "windDirectionTrue", windDirectionTrue);
    v.literal("T");
    v(3, "windDirectionMagnetic", windDirectionMagnetic);
    v.literal("M");
    v(5, "windSpeedKnots", windSpeedKnots);
    v.literal("N");
    v(7, "windSpeedMetres", windSpeedMetres);
    v.literal("M");
  }
};

// VWR (relative) and VWT (true): wind angle off the bow and wind speed.
class WindAngleMessage : public PatternMessage<WindAngleMessage> {
 public:
  double windAngle = 0.0;  // degrees off the bow
  std::string side;        // L port, R starboard
  double speedKnots = 0.0;
  double speedMetres = 0.0;  // per second
  double speedKilometres = 0.0;

  template <class V>
  void fields(V& v) {
    v(1, "windAngle", windAngle);
    v(2, "side", side);
    v(3, "speedKnots", speedKnots);
    v.literal("N");
    v(5, "speedMetres", speedMetres);
    v.literal("M");
    v(7, "speedKilometres", speedKilometres);
    v.literal("K");
  }

 protected:
  explicit WindAngleMessage(std::string_view mnemonicText) : PatternMessage(mnemonicText) {}
};

class VwrMessage : public WindAngleMessage {
 public:
  VwrMessage() : WindAngleMessage("VWR") {}
};

class VwtMessage : public WindAngleMessage {
 public:
  VwtMessage() : WindAngleMessage("VWT") {}
};
