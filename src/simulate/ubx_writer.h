// Writes the receiver's state as UBX messages, from the same state as the NMEA burst of the
// epoch: positions in 1e-7 degrees and mm, velocities in mm/s, the used satellites, GPS week and
// time of week with the GPS-UTC leap seconds in effect, and a fix type and flags that follow the
// fix schedule and the events.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "simulate/receiver_model.h"

struct GpsTime {
  int week = 0;
  std::int64_t iTow = 0;  // ms, rounded
  std::int64_t fTow = 0;  // ns from iTOW to the true time, -500000 to 500000
};
GpsTime gpsTimeOf(SimTime utc, int leapSeconds = kGpsUtcLeapSeconds);

// "NAV-PVT" for a kind, and back.
std::string_view ubxKindName(UbxMessageKind kind);
bool ubxKindOf(std::string_view name, UbxMessageKind& kind);
// The catalogue's class and id of a kind.
std::uint8_t ubxKindClass(UbxMessageKind kind);
std::uint8_t ubxKindId(UbxMessageKind kind);

class UbxWriter {
 public:
  // start: the run's start, for the time since start-up and the time to first fix.
  UbxWriter(const Scenario& scenario, SimTime start) : scenario_(scenario), start_(start) {}

  // Appends the frames of kinds, in order.
  void epoch(std::span<const UbxMessageKind> kinds, const ReceiverState& state,
             std::string& out) const;
  void message(UbxMessageKind kind, const ReceiverState& state, std::string& out) const;
  // The answer to a MON-VER poll.
  static void monVer(std::string& out);

 private:
  Scenario scenario_;
  SimTime start_;
};
