// RTE: a route and the identifiers of its waypoints, as many as the sentence carries.
#pragma once

#include <string>
#include <vector>

#include "nmea/pattern_message.h"

class RteMessage : public PatternMessage<RteMessage> {
 public:
  RteMessage() : PatternMessage("RTE") {}

  double totalSentences = 0.0;
  double sentenceNumber = 0.0;
  int routeType = 0;  // "c" complete 1, "w" working 2
  std::string routeId;
  std::vector<std::string> waypointIds;

  // The fixed head of the sentence; no checksum test.
  template <class V>
  void fields(V& v) {
    v(1, totalSentences);
    v(2, sentenceNumber);
    v.letterCode(3, routeType, "cw");
    v(4, routeId);
  }

  void clear() override;
  // Replaces the waypoint list by the fields from 5 to the last data field.
  bool decodeFrom(FieldReader& reader) override;
  bool encode(NmeaSentence& sentence) const override;
};
