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

// How far the jams have gone at elapsed: the share of the fade rises from 0 to 1 over the 5 s
// before a loss and falls back over the 5 s after it; through the loss the fix is lost,
// whatever the satellites left. Overlapping jams take the deepest.
struct JamFade {
  double share = 0;
  bool fixLost = false;
};
JamFade jamFadeAt(const ReceiverEvents& events, double elapsed);
// dB-Hz taken off every satellite's C/N0, given the fourth strongest before the jam: through
// the loss the whole depth; over the fades the share of the depth that brings that satellite
// down to the tracking threshold at the loss (at most the whole), so that satellites drop out
// as it deepens but four stay in use until the fix goes, and are back in use when it returns.
double jamAttenuation(const JamFade& fade, int fourthStrongest);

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
