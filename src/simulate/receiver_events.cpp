/*
 * Works out what the scheduled events do at a given time, with no state kept between calls. The
 * jam functions work in two steps: jamFadeAt gives the progress of the fade, and jamAttenuation
 * turns it into dB-Hz for the sky at hand. Spoofing, reported UTC and notices are each computed
 * straight from the event lists, which need not be sorted by time.
 */
#include "simulate/receiver_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace std::chrono;

namespace {

// A jam at 100 s with duration 60 fades over 100 to 105, loses the fix over 105 to 165 and
// recovers by 170. At 102.5 the share is 0.5, at 167 it is 0.6.
JamFade jamFadeOf(const JamEvent& jam, double elapsed) {
  const double lossStart = jam.at + kJamRampSeconds;
  const double lossEnd = lossStart + jam.duration;
  if (elapsed < jam.at || elapsed >= lossEnd + kJamRampSeconds) return {};
  if (elapsed < lossStart) return {(elapsed - jam.at) / kJamRampSeconds, false};
  if (elapsed < lossEnd) return {1, true};
  return {1 - (elapsed - lossEnd) / kJamRampSeconds, false};
}

SimTime runTime(SimTime start, double seconds) {
  return start + duration_cast<nanoseconds>(duration<double>(seconds));
}

// The first UTC midnight after the start.
SimTime leapSecondAt(SimTime start) {
  // A start exactly at midnight gives the midnight 24 hours later.
  return floor<days>(start) + days(1);
}

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string bearingText(double degrees) {
  char text[16];
  std::snprintf(text, sizeof text, "%03.0f\xB0", degrees);
  return text;
}

}  // namespace

JamFade jamFadeAt(const ReceiverEvents& events, double elapsed) {
  JamFade deepest;
  for (const JamEvent& jam : events.jams) {
    const JamFade fade = jamFadeOf(jam, elapsed);
    deepest.share = std::max(deepest.share, fade.share);
    deepest.fixLost = deepest.fixLost || fade.fixLost;
  }
  return deepest;
}

// With the fourth strongest at 44 the depth is 24, so a share of 0.5 takes off 12. At 20 or below
// the depth is 0 and the fade takes nothing off until the loss itself.
double jamAttenuation(const JamFade& fade, int fourthStrongest) {
  if (fade.fixLost) return kJamDepth;
  const double depth =
      std::clamp(static_cast<double>(fourthStrongest - kTrackingThreshold), 0.0, kJamDepth);
  return fade.share * depth;
}

std::optional<SpoofOffset> spoofOffsetAt(const ReceiverEvents& events, double elapsed) {
  const SpoofEvent* latest = nullptr;
  for (const SpoofEvent& spoof : events.spoofs) {
    // Of two spoofings with the same start, the one later in the list wins.
    if (spoof.at <= elapsed && (latest == nullptr || spoof.at >= latest->at)) latest = &spoof;
  }
  if (latest == nullptr) return std::nullopt;
  // The full offset holds for a jump at once and for a finished drift. With distance 100 and rate
  // 2, 20 s in gives 40 m still drifting, and from 50 s on it is 100 m with drift rate 0.
  SpoofOffset offset{latest->distance, latest->bearing, 0};
  if (latest->rate > 0) {
    const double drifted = latest->rate * (elapsed - latest->at);
    if (drifted < latest->distance) offset = {drifted, latest->bearing, latest->rate};
  }
  return offset;
}

ReportedTime reportedTimeAt(const ReceiverEvents& events, SimTime start, SimTime now) {
  const double elapsed = secondsBetween(start, now);
  ReportedTime reported;
  reported.utc = now;
  // Jumps add up, each from its own start on.
  for (const TimeJumpEvent& jump : events.timeJumps) {
    if (jump.at <= elapsed)
      reported.utc += duration_cast<nanoseconds>(duration<double>(jump.seconds));
  }
  if (!events.leapSecond) return reported;
  // The leap second is placed by the run's own clock, so time jumps do not shift it.
  const SimTime leap = leapSecondAt(start);
  if (now < leap) {
    reported.leapSecondPending = true;
    return reported;
  }
  // From the inserted second on, UTC runs one second behind the run's own clock.
  reported.utc -= seconds(1);
  // At 00:00:00.4 on the run's clock UTC is 23:59:59.4 with the flag set and the old offset. From
  // 00:00:01 on the flag is clear, UTC restarts at 00:00:00 and the offset is one higher.
  reported.inLeapSecond = now < leap + seconds(1);
  if (!reported.inLeapSecond) reported.gpsUtcOffset = kGpsUtcLeapSeconds + 1;
  return reported;
}

std::vector<std::string> eventNotices(const ReceiverEvents& events, SimTime start, SimTime from,
                                      SimTime to) {
  std::vector<std::pair<SimTime, std::string>> found;
  // Open at from and closed at to, so calls that pass the last to as the next from give each event
  // once. An event at 0 s needs a from before the start.
  const auto within = [&](SimTime when) { return when > from && when <= to; };
  for (const JamEvent& jam : events.jams) {
    if (!within(runTime(start, jam.at))) continue;
    found.emplace_back(runTime(start, jam.at),
                       "jamming starts: signals fade for " + numberText(kJamRampSeconds) +
                           " s, then no fix for " + numberText(jam.duration) + " s");
  }
  for (const SpoofEvent& spoof : events.spoofs) {
    if (!within(runTime(start, spoof.at))) continue;
    std::string text = "spoofing starts: " + numberText(spoof.distance) + " m toward " +
                       bearingText(spoof.bearing);
    if (spoof.rate > 0) text += " at " + numberText(spoof.rate) + " m/s";
    found.emplace_back(runTime(start, spoof.at), text);
  }
  for (const TimeJumpEvent& jump : events.timeJumps) {
    if (!within(runTime(start, jump.at))) continue;
    found.emplace_back(runTime(start, jump.at), "time jumps: UTC " +
                                                    std::string(jump.seconds >= 0 ? "+" : "") +
                                                    numberText(jump.seconds) + " s");
  }
  if (events.leapSecond && within(leapSecondAt(start))) {
    found.emplace_back(leapSecondAt(start), "leap second inserted: 23:59:60, GPS-UTC now " +
                                                std::to_string(kGpsUtcLeapSeconds + 1) + " s");
  }
  // Events at the same moment keep the order in which they were gathered: jams, spoofings, time
  // jumps, leap second.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> notices;
  for (auto& [when, text] : found) notices.push_back(std::move(text));
  return notices;
}
