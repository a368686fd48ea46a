/*
 * Writes a receiver's state as the text of one message and works out the topic it goes to.
 * payloadOf chooses the form: the JSON and OwnTracks objects are built from the state, while the
 * NMEA payload is the burst passed through. Ids are put into the JSON without escaping, so they
 * must hold no quotes or backslashes; the character check on fleet id prefixes keeps to that.
 */
#include "simulate/fleet_payload.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kKmhPerMs = 3.6;
// OwnTracks' acc is an accuracy in metres: the HDOP times a typical range error.
constexpr double kRangeErrorM = 5;

template <typename... Values>
void appendFormatted(std::string& text, const char* format, Values... values) {
  char buffer[96];
  const int length = std::snprintf(buffer, sizeof buffer, format, values...);
  text.append(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

std::string jsonPayload(std::string_view id, const ReceiverState& state) {
  const MotionState& m = state.motion;
  std::string text = "{\"id\":\"";
  text += id;
  text += "\",\"time\":\"" + isoTimeWithMilliseconds(state.time) + "\"";
  appendFormatted(text, ",\"lat\":%.7f,\"lon\":%.7f,\"alt\":%.1f", m.latitude, m.longitude,
                  m.altitude);
  appendFormatted(text, ",\"speed\":%.2f,\"course\":%.1f,\"fix\":%s,\"sats\":%d", m.speed, m.course,
                  state.fix ? "true" : "false", state.sky.usedCount());
  // Without dops, as after a lost fix, the key stays with null, so each message has the same keys.
  if (state.sky.dops) {
    appendFormatted(text, ",\"hdop\":%.1f}", state.sky.dops->hdop);
  } else {
    text += ",\"hdop\":null}";
  }
  return text;
}

std::string ownTracksPayload(std::string_view id, const ReceiverState& state) {
  const MotionState& m = state.motion;
  // The last two characters: "rx00042" gives "42", which "rx00142" shares.
  const std::string_view tid = id.size() > 2 ? id.substr(id.size() - 2) : id;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(state.time).time_since_epoch();
  std::string text = "{\"_type\":\"location\",\"tid\":\"";
  text += tid;
  appendFormatted(text, "\",\"tst\":%lld,\"lat\":%.7f,\"lon\":%.7f",
                  static_cast<long long>(seconds.count()), m.latitude, m.longitude);
  // Rounding can turn a course of 359.6 into 360, which the remainder brings back to 0. A speed of
  // 10 m/s goes out as 36.
  appendFormatted(text, ",\"alt\":%ld,\"vel\":%ld,\"cog\":%ld", std::lround(m.altitude),
                  std::lround(m.speed * kKmhPerMs), std::lround(m.course) % 360);
  if (state.sky.dops)
    appendFormatted(text, ",\"acc\":%ld", std::lround(state.sky.dops->hdop * kRangeErrorM));
  text += "}";
  return text;
}

}  // namespace

// The match is exact and in lower case; a refused text leaves format as it was.
std::string applyPayloadFormat(PayloadFormat& format, std::string_view text) {
  if (text == "nmea") {
    format = PayloadFormat::Nmea;
  } else if (text == "json") {
    format = PayloadFormat::Json;
  } else if (text == "owntracks") {
    format = PayloadFormat::OwnTracks;
  } else {
    return "--payload: \"" + std::string(text) + "\" is not nmea, json or owntracks";
  }
  return "";
}

std::string_view defaultTopicTemplate(PayloadFormat format) {
  // OwnTracks readers subscribe to owntracks/USER/DEVICE; every other payload keeps the one
  // default topic that scripts rely on.
  if (format == PayloadFormat::OwnTracks) return "owntracks/ezerozade/{id}";
  return "ezerozade/{id}/nmea";
}

std::string topicOf(std::string_view topicTemplate, std::string_view id) {
  constexpr std::string_view kPlace = "{id}";
  std::string topic;
  while (true) {
    // The search goes on behind each place filled, so an id is not itself searched for "{id}".
    // When none is left, substr with npos adds the rest.
    const std::size_t at = topicTemplate.find(kPlace);
    topic += topicTemplate.substr(0, at);
    if (at == std::string_view::npos) return topic;
    topic += id;
    topicTemplate.remove_prefix(at + kPlace.size());
  }
}

std::string payloadOf(PayloadFormat format, std::string_view id, const ReceiverState& state,
                      std::string_view burst) {
  switch (format) {
    case PayloadFormat::Json:
      return jsonPayload(id, state);
    case PayloadFormat::OwnTracks:
      return ownTracksPayload(id, state);
    case PayloadFormat::Nmea:
      break;
  }
  return std::string(burst);
}

std::string isoTimeWithMilliseconds(SimTime time) {
  const UtcFields f = utcFieldsOf(time);
  // Taking the floor keeps the fraction from going negative before 1970, and the cast cuts rather
  // than rounds, so 0.9996 s gives 999 and not a four-digit 1000.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                time - std::chrono::floor<std::chrono::seconds>(time))
                                .count();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", f.year, f.month, f.day,
                f.hour, f.minute, f.second, static_cast<int>(milliseconds));
  return text;
}
