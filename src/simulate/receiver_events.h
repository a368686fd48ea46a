// What a receiver under test meets during a run: jamming, spoofing, a jump of its clock and a
// leap second. Times are seconds since the start of the run, and every shape is a function of
// that time, so the model stays pure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulate/sim_time.h"

struct JamEvent {
  double at = 0;        // the fade starts
  double duration = 0;  // of the loss, after the fade
};

struct SpoofEvent {
  double at = 0;
  double distance = 0;  // metres from the true position, at most
  double bearing = 0;   // degrees true
  double rate = 0;      // m/s of the drift; 0 jumps at once
};

struct TimeJumpEvent {
  double at = 0;
  double seconds = 0;  // added to the reported UTC, either sign
};

struct ReceiverEvents {
  std::vector<JamEvent> jams;
  std::vector<SpoofEvent> spoofs;
  std::vector<TimeJumpEvent> timeJumps;
  bool leapSecond = false;  // inserted at the first UTC midnight after the start
};

inline constexpr double kJamRampSeconds = 5;
inline constexpr double kJamDepth = 30;        // dB-Hz off every satellite at the worst
inline constexpr int kTrackingThreshold = 20;  // dB-Hz; weaker satellites drop out
inline constexpr int kSpoofedCn0 = 52;         // dB-Hz, alike on every satellite
inline constexpr int kGpsUtcLeapSeconds = 18;  // in effect before an inserted leap second

// dB-Hz taken off every satellite's C/N0: ramps up over 5 s, holds through the loss, ramps down
// over 5 s. Overlapping jams take the deepest.
double jamAttenuation(const ReceiverEvents& events, double elapsed);
// Within the loss of a jam, whatever the satellites left.
bool jamBlocksFix(const ReceiverEvents& events, double elapsed);

struct SpoofOffset {
  double distance = 0;   // metres
  double bearing = 0;    // degrees true
  double driftRate = 0;  // m/s while the offset still grows, else 0
};
// The offset of the latest spoofing started by elapsed; none before the first.
std::optional<SpoofOffset> spoofOffsetAt(const ReceiverEvents& events, double elapsed);

// The UTC the receiver reports at run time `now`, with the time jumps and the leap second.
struct ReportedTime {
  SimTime utc;                // during the leap second 23:59:59 plus the fraction
  bool inLeapSecond = false;  // the time fields show second 60
  int gpsUtcOffset = kGpsUtcLeapSeconds;
  bool leapSecondPending = false;  // announced, not yet inserted
};
ReportedTime reportedTimeAt(const ReceiverEvents& events, SimTime start, SimTime now);

// The one notice line of each event that begins after `from` and up to `to` (run times).
std::vector<std::string> eventNotices(const ReceiverEvents& events, SimTime start, SimTime from,
                                      SimTime to);
