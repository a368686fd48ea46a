// Everything a run of the simulated receiver is set up with: the same settings the command
// line takes as options and a scenario file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulate/receiver_events.h"
#include "simulate/sim_time.h"

enum class RouteEnd { Stop, Loop, Reverse };
enum class NmeaVersion { V21, V23, V411 };
enum class SentenceKind {
  GGA,
  RMC,
  GLL,
  VTG,
  GSA,
  GSV,
  ZDA,
  GNS,
  GST,
  RMB,
  APB,
  XTE,
  BWC,
  BOD,
  WPL,
  RTE,
  AAM
};
// What the receiver speaks on its port: NMEA text, u-blox binary, or both.
enum class WireProtocol { Nmea, Ubx, NmeaUbx };
enum class UbxMessageKind {
  NavPvt,
  NavDop,
  NavSat,
  NavTimegps,
  NavStatus,
  NavEoe,
  NavPosllh,
  NavVelned,
  NavSol,
  NavTimeutc
};

struct Scenario {
  double latitude = 48.1173;  // degrees
  double longitude = 11.5167;
  double altitude = 545.4;  // metres
  double speed = 0;         // m/s
  double course = 0;        // degrees true
  double circleRadius = 0;  // metres; 0 for a straight course
  std::string routePath;    // GPX or CSV; empty for none
  RouteEnd routeEnd = RouteEnd::Stop;
  double rate = 1;  // bursts per second, 0.1 to 10
  std::vector<SentenceKind> sentences = {SentenceKind::GGA, SentenceKind::GSA, SentenceKind::GSV,
                                         SentenceKind::RMC, SentenceKind::VTG};
  std::string talker = "GP";
  NmeaVersion version = NmeaVersion::V23;
  int decimals = 4;                  // of the minutes of latitude and longitude
  std::optional<SimTime> startTime;  // none: the system clock
  double noFixAfter = -1;            // seconds; negative for no scheduled loss
  double noFixFor = 0;               // seconds; 0: the fix does not come back
  double coldStart = 0;              // seconds without fix at the start
  double noise = 0;                  // horizontal sigma, metres
  std::uint64_t seed = 1;
  std::string almanacPath;   // YUMA; empty for the nominal constellation
  int quality = 1;           // GGA fix quality while fixed
  int fixMode = 3;           // GSA 2 (2D) or 3 (3D) while fixed
  int satellites = 31;       // of the nominal GPS constellation, 24 to 31
  double elevationMask = 5;  // degrees
  // Route navigation and events.
  double arrivalRadius = 50;   // metres
  double routeInfoEvery = 10;  // seconds between the WPL and RTE of the route
  ReceiverEvents events;
  // UBX.
  WireProtocol protocol = WireProtocol::Nmea;
  std::vector<UbxMessageKind> ubxMessages = {UbxMessageKind::NavPvt,    UbxMessageKind::NavDop,
                                             UbxMessageKind::NavSat,    UbxMessageKind::NavTimegps,
                                             UbxMessageKind::NavStatus, UbxMessageKind::NavEoe};
  // AIS vessels around own ship
  int aisTargets = 0;      // made up from the seed
  double aisRange = 5;     // nautical miles
  std::string aisFile;     // CSV of fixed vessels; empty for none
  bool aivdo = false;      // own ship as !AIVDO each epoch
  bool tagBlocks = false;  // each sentence after an IEC 61162-450 tag block
};
