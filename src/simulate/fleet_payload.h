// What a fleet receiver's message carries: its burst as NMEA lines, a JSON object of its state,
// or an OwnTracks location object; and the topic it goes to.
#pragma once

#include <string>
#include <string_view>

#include "simulate/receiver_model.h"

enum class PayloadFormat { Nmea, Json, OwnTracks };

// "" or a message naming the value.
std::string applyPayloadFormat(PayloadFormat& format, std::string_view text);

// The topic when none is given: owntracks/ezerozade/{id} for OwnTracks, else
// ezerozade/{id}/nmea.
std::string_view defaultTopicTemplate(PayloadFormat format);
// The template with every "{id}" replaced by the id.
std::string topicOf(std::string_view topicTemplate, std::string_view id);

// burst: the receiver's sentences as a port gets them (the nmea payload).
std::string payloadOf(PayloadFormat format, std::string_view id, const ReceiverState& state,
                      std::string_view burst);

// "2026-06-01T12:00:00.250Z": always with milliseconds.
std::string isoTimeWithMilliseconds(SimTime time);
