/*
 * Builds the AIS sentences for one time window at a time, working out which reports fall due from
 * the seconds since start_ instead of keeping a timetable. sentencesBetween puts own ship's report
 * first, then goes through the vessels, and forEachDue calls back for the due times. Each message
 * is filled by a MessageBuilder and passed to addSentences, which encodes it and appends the text.
 * Only the channel and the message id carry over between calls, so callers should pass windows
 * that follow on from each other: a gap loses reports and an overlap repeats them.
 */
#include "simulate/ais_traffic.h"

#include <cmath>
#include <cstdio>

#include "ais/ais_encoder.h"

namespace {

constexpr double kStaticPeriod = 360;  // seconds
// 1 m/s is 3600 / 1852, about 1.944 kn.
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

// Vessels start their reports up to 1.8 s apart, so a crowd does not all send in one epoch.
double phaseOf(std::size_t index) {
  // Index 3 and index 13 both start at 0.6 s, so vessels ten apart share a phase.
  return static_cast<double>(index % 10) * 0.2;
}

// Depends only on data that stays fixed for the run, so k in forEachDue numbers the same report in
// every window. Exactly 14 kn still gives 10 s.
double positionPeriodOf(const AisTarget& target) {
  if (!target.classA) return 30;
  return target.speedKnots > 14 ? 2 : 10;
}

// The times phase + k * period in [from, to).
template <class OnTime>
void forEachDue(double phase, double period, double from, double to, OnTime&& onTime) {
  // The first k at or after from, and not below 0, so nothing is due before the start. With phase
  // 0.2 and period 10, from = 10 gives ceil(0.98) = 1 and a time of 10.2. The 1e-9 keeps a due
  // time that rounding has put just below from.
  double k = std::max(0.0, std::ceil((from - phase) / period - 1e-9));
  // Multiplies k anew instead of adding period each time, so rounding errors do not pile up.
  for (double time = phase + k * period; time < to; time = phase + ++k * period) onTime(time);
}

class MessageBuilder {
 public:
  MessageBuilder(int type, std::uint32_t mmsi) {
    message_.type = type;
    message_.mmsi = mmsi;
    set("type", type);
    set("mmsi", mmsi);
  }
  MessageBuilder& set(std::string_view name, double value) {
    message_.values.push_back({name, AisValue::Kind::Real, value, {}});
    return *this;
  }
  // Text values come here; integers convert to double and take the other overload.
  MessageBuilder& set(std::string_view name, std::string text) {
    message_.values.push_back({name, AisValue::Kind::Text, 0, std::move(text)});
    return *this;
  }
  // The reference is into the builder. A temporary builder lives until the end of the full
  // statement, so the message has to be used up within it, as the addSentences calls do.
  const AisMessage& message() const { return message_; }

 private:
  AisMessage message_;
};

int utcSecondOf(SimTime time) {
  return utcFieldsOf(time).second;
}

}  // namespace

AisTraffic::AisTraffic(std::vector<AisTarget> targets, SimTime start)
    : targets_(std::move(targets)), start_(start) {}

void AisTraffic::addSentences(const AisMessage& message, bool ownShip, std::string& out,
                              bool keepChannel) {
  AisBits bits;
  // A message that cannot be encoded is left out without using up a channel turn or a message id.
  if (!encodeAisMessage(message, bits)) return;
  const std::vector<std::string> sentences =
      aisSentences(bits, {ownShip, channelB_ ? 'B' : 'A', nextMessageId_});
  // The id ties the sentences of one message together, so single sentences leave it alone; after 9
  // comes 0.
  if (sentences.size() > 1) nextMessageId_ = (nextMessageId_ + 1) % 10;
  if (!keepChannel) channelB_ = !channelB_;
  for (const std::string& sentence : sentences) out.append(sentence).append("\r\n");
}

void AisTraffic::addTargetMessages(std::size_t index, double elapsed, std::string& out) {
  const AisTarget& target = targets_[index];
  const auto [latitude, longitude] = target.positionAfter(elapsed);
  // The UTC second sent belongs to the report's own due time, like the position, and not to the
  // start of the window.
  const SimTime time = start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::duration<double>(elapsed));
  // Rounding can reach 360, which fmod turns into 0: 359.6 becomes 360, then 0.
  const double heading = std::fmod(std::round(target.course), 360.0);
  if (target.classA) {
    addSentences(MessageBuilder(1, target.mmsi)
                     .set("status", target.speedKnots == 0 ? 1 : 0)
                     .set("speed", target.speedKnots)
                     .set("lon", longitude)
                     .set("lat", latitude)
                     .set("course", target.course)
                     .set("heading", heading)
                     .set("second", utcSecondOf(time))
                     .message(),
                 false, out);
  } else {
    addSentences(MessageBuilder(18, target.mmsi)
                     .set("speed", target.speedKnots)
                     .set("lon", longitude)
                     .set("lat", latitude)
                     .set("course", target.course)
                     .set("heading", 511)
                     .set("second", utcSecondOf(time))
                     .set("cs", 1)
                     .set("dsc", 1)
                     .set("band", 1)
                     .set("msg22", 1)
                     .message(),
                 false, out);
  }
}

std::string AisTraffic::sentencesBetween(SimTime from, SimTime to, const MotionState* own) {
  std::string out;
  if (own != nullptr) {
    // Rounded to tenths before the wrap, since 359.96 would otherwise round up to 360.0 after it;
    // this way it gives 0.
    const double course = std::fmod(std::round(own->course * 10) / 10, 360.0);
    // Sent once per call whatever the window's length, so the caller's windows set own ship's
    // rate.
    addSentences(MessageBuilder(1, kOwnShipMmsi)
                     .set("speed", std::min(102.2, own->speed * kKnotsPerMetrePerSecond))
                     .set("lon", own->longitude)
                     .set("lat", own->latitude)
                     .set("course", course)
                     .set("heading", std::fmod(std::round(course), 360.0))
                     .set("second", utcSecondOf(from))
                     .message(),
                 true, out);
  }
  const double begin = secondsBetween(start_, from);
  const double end = secondsBetween(start_, to);
  // The output is grouped by vessel, not sorted by time: in a long window one vessel's static
  // reports all precede its position reports.
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const AisTarget& target = targets_[i];
    forEachDue(phaseOf(i), kStaticPeriod, begin, end, [&](double) {
      if (target.classA) {
        char eta[16];
        // Counted from the start of the run, not from the due time, so the arrival stays the same
        // in every report. Minutes are dropped: a start on 3 January at 21:40 gives
        // "01-05T09:00Z".
        const UtcFields arrival = utcFieldsOf(start_ + std::chrono::hours(36));
        std::snprintf(eta, sizeof eta, "%02d-%02dT%02d:00Z", arrival.month, arrival.day,
                      arrival.hour);
        // The draught follows from the length: toBow and toStern adding up to 150 give 150 / 25 +
        // 3 = 9.
        addSentences(MessageBuilder(5, target.mmsi)
                         .set("imo", target.imo)
                         .set("callsign", target.callsign)
                         .set("shipname", target.name)
                         .set("shiptype", target.shipType)
                         .set("to_bow", target.toBow)
                         .set("to_stern", target.toStern)
                         .set("to_port", target.toPort)
                         .set("to_starboard", target.toStarboard)
                         .set("epfd", 1)
                         .set("eta", std::string(eta))
                         .set("draught", std::round((target.toBow + target.toStern) / 25.0 + 3))
                         .set("destination", target.destination)
                         .message(),
                     false, out);
      } else {
        // Part 0 holds the channel and part 1 must follow at once, before another message can take
        // the turn; the channel changes only after part 1.
        addSentences(
            MessageBuilder(24, target.mmsi).set("partno", 0).set("shipname", target.name).message(),
            false, out, true);
        addSentences(MessageBuilder(24, target.mmsi)
                         .set("partno", 1)
                         .set("shiptype", target.shipType)
                         .set("vendorid", "EZZ")
                         .set("model", 1)
                         .set("serial", target.mmsi % 1000000)
                         .set("callsign", target.callsign)
                         .set("to_bow", target.toBow)
                         .set("to_stern", target.toStern)
                         .set("to_port", target.toPort)
                         .set("to_starboard", target.toStarboard)
                         .message(),
                     false, out);
      }
    });
    // Same phase as the static data, and 360 is a multiple of 2, 10 and 30, so a position report
    // falls due with each static one.
    forEachDue(phaseOf(i), positionPeriodOf(target), begin, end,
               [&](double elapsed) { addTargetMessages(i, elapsed, out); });
  }
  return out;
}
