/*
 * Handles a sentence with a fixed head, listed once in fields(), and an open-ended list of
 * waypoints that is cleared, read and written by hand beside it.
 */
#include "nmea/route_message.h"

#include <cstdint>

void RteMessage::clear() {
  clearFields(*this);
  waypointIds.clear();
}

bool RteMessage::decodeFrom(FieldReader& reader) {
  return readWholeText(reader, [this](FieldReader& whole) {
    waypointIds.clear();
    fields(whole);
    const int lastField = static_cast<std::uint16_t>(whole.dataFieldCount());
    // Seven data fields give the waypoints 5, 6 and 7; fewer than five leave the list empty.
    for (int n = 5; n <= lastField; ++n) waypointIds.emplace_back(whole.field(n));
    return true;
  });
}

bool RteMessage::encode(NmeaSentence& sentence) const {
  NmeaMessage::encode(sentence);
  encodeFields(*this, sentence);
  for (const std::string& waypoint : waypointIds) sentence.append(std::string_view(waypoint));
  sentence.finish();
  return true;
}
