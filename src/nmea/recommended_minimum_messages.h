// The recommended-minimum sentences RMC, RMB and RMA: unlike the other types they refuse a
// sentence that carries no checksum ("Missing Checksum") under the original rule.
#pragma once

#include <string>

#include "nmea/nmea_time.h"
#include "nmea/nmea_values.h"
#include "nmea/pattern_message.h"

class RmcMessage : public PatternMessage<RmcMessage> {
 public:
  RmcMessage() : PatternMessage("RMC") {}

  std::string utc;
  NmeaTime time{};
  NmeaFlag status = NmeaFlag::Unset;
  GeoPosition position;
  double speedOverGround = 0.0;  // knots
  double trackMadeGood = 0.0;    // degrees true
  std::string date;
  double magneticVariation = 0.0;
  LonHemisphere variationDirection = LonHemisphere::Unset;
  std::string modeIndicator;       // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...
  std::string navigationalStatus;  // tail, NMEA 4.1: S safe, C caution, U unsafe, V none given

  template <class V>
  void fields(V& v) {
    v.checkRequired(12);
    v.utc(1, utc, time);
    v(2, status);
    v(3, position);
    v(7, speedOverGround);
    v(8, trackMadeGood);
    v(9, date);
    v(10, magneticVariation);
    v(11, variationDirection);
    v.tail([&] {
      v(12, "modeIndicator", modeIndicator);
      v(13, "navigationalStatus", navigationalStatus);
    });
  }
  void describeTo(std::string& out) const override;
  // A navigational status "V" only says that the device gives none.
  bool saysNotValid() const override { return modeIndicator == "N" || status == NmeaFlag::No; }
};

class RmbMessage : public PatternMessage<RmbMessage> {
 public:
  RmbMessage() : PatternMessage("RMB") {}

  NmeaFlag status = NmeaFlag::Unset;
  double crossTrackError = 0.0;
  SteerSide steer = SteerSide::Unset;
  std::string originWaypointId;
  std::string destinationWaypointId;
  GeoPosition destination;
  double rangeToDestination = 0.0;
  double bearingToDestination = 0.0;  // degrees true
  double closingVelocity = 0.0;
  NmeaFlag arrived = NmeaFlag::Unset;
  std::string modeIndicator;  // tail, NMEA 2.3: A autonomous, D differential, N not valid, ...

  template <class V>
  void fields(V& v) {
    v.checkRequired(14);
    v(1, status);
    v(2, crossTrackError);
    v(3, steer);
    v(4, originWaypointId);
    v(5, destinationWaypointId);
    v(6, destination);
    v(10, rangeToDestination);
    v(11, bearingToDestination);
    v(12, closingVelocity);
    v(13, arrived);
    v.tail([&] { v(14, "modeIndicator", modeIndicator); });
  }
  bool saysNotValid() const override { return modeIndicator == "N"; }
};

class RmaMessage : public PatternMessage<RmaMessage> {
 public:
  RmaMessage() : PatternMessage("RMA") {}

  NmeaFlag status = NmeaFlag::Unset;
  GeoPosition position;
  double timeDifferenceA = 0.0;
  double timeDifferenceB = 0.0;
  double speedOverGround = 0.0;  // knots
  double trackMadeGood = 0.0;
  double magneticVariation = 0.0;
  LonHemisphere variationDirection = LonHemisphere::Unset;

  template <class V>
  void fields(V& v) {
    v.checkRequired(12);
    v(1, status);
    v(2, position);
    v(6, timeDifferenceA);
    v(7, timeDifferenceB);
    v(8, speedOverGround);
    v(9, trackMadeGood);
    v(10, magneticVariation);
    v(11, variationDirection);
  }
};
