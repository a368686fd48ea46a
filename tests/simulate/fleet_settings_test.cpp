/*
 * Checks the fleet options, the receiver ids and the MQTT topics made from them. Each option
 * function changes the settings it is given and returns an error text, empty when the value was
 * taken; ids are then built from prefix and first number, and put into a topic template.
 */
#include "simulate/fleet_settings.h"

#include <gtest/gtest.h>

#include "simulate/fleet_payload.h"

namespace {

using Apply = std::string (*)(FleetSettings&, std::string_view);

TEST(FleetSettings, OptionsTakeTheirRangesAndRefuseTheRestByName) {
  struct Case {
    Apply apply;
    std::string_view text;
    bool accepted;
  };
  // Both ends of the count are tried from inside and outside. An area's radius must be above 0,
  // and a speed range may be a single value but not run backwards. Ids become part of a topic,
  // where "/" separates levels and "+" is a wildcard, so a prefix may hold neither.
  const Case cases[] = {
      {applyFleetCount, "1", true},
      {applyFleetCount, "100000", true},
      {applyFleetCount, "0", false},
      {applyFleetCount, "100001", false},
      {applyFleetCount, "2.5", false},
      {applyFleetArea, "48.1,11.5,25", true},
      {applyFleetArea, " -33.9 , 151.2 , 0.5 ", true},
      {applyFleetArea, "48.1,11.5", false},
      {applyFleetArea, "48.1,11.5,10,1", false},
      {applyFleetArea, "91,11.5,10", false},
      {applyFleetArea, "48.1,11.5,0", false},
      {applyFleetSpeed, "0,30", true},
      {applyFleetSpeed, "5,5", true},
      {applyFleetSpeed, "10,5", false},
      {applyFleetSpeed, "-1,5", false},
      {applyFleetSpeed, "5", false},
      {applyFleetIdPrefix, "truck-a.b_", true},
      {applyFleetIdPrefix, "", true},
      {applyFleetIdPrefix, "a/b", false},
      {applyFleetIdPrefix, "a+", false},
      {applyFleetIdPrefix, "a*b", false},
      {applyFleetIdPrefix, "a,b", false},
      {applyFleetFirstId, "0", true},
      {applyFleetFirstId, "-1", false},
      {applyFleetFirstId, "x", false},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so no value carries over to the next.
    FleetSettings fleet;
    const std::string error = c.apply(fleet, c.text);
    EXPECT_EQ(error.empty(), c.accepted) << c.text << ": " << error;
    if (!error.empty()) {
      // rfind from position 0 can match just at the start: the message must begin with the
      // option's name.
      EXPECT_EQ(error.rfind("--fleet", 0), 0u) << error;
      EXPECT_NE(error.find(std::string(c.text)), std::string::npos) << error;
    }
  }
}

TEST(FleetSettings, IdsArePrefixAndFiveDigitsFromTheFirstId) {
  FleetSettings fleet;
  // The index counts from 0 and is added to the first id, which is 1 by default.
  EXPECT_EQ(fleetReceiverId(fleet, 0), "rx00001");
  fleet.idPrefix = "m2-";
  fleet.firstId = 10001;
  EXPECT_EQ(fleetReceiverId(fleet, 41), "m2-10042");
  fleet.firstId = 99999;
  // 99999 + 1 takes six digits: five is the least width, and longer numbers are not cut.
  EXPECT_EQ(fleetReceiverId(fleet, 1), "m2-100000");
}

TEST(FleetTopics, EveryIdPlaceIsFilledAndEachFormatHasItsDefault) {
  EXPECT_EQ(topicOf(defaultTopicTemplate(PayloadFormat::Nmea), "rx00001"),
            "ezerozade/rx00001/nmea");
  // JSON keeps the one default topic; only OwnTracks readers expect theirs.
  EXPECT_EQ(topicOf(defaultTopicTemplate(PayloadFormat::Json), "rx00001"),
            "ezerozade/rx00001/nmea");
  EXPECT_EQ(topicOf(defaultTopicTemplate(PayloadFormat::OwnTracks), "rx00001"),
            "owntracks/ezerozade/rx00001");
  EXPECT_EQ(topicOf("a/{id}/b/{id}", "x"), "a/x/b/x");
  EXPECT_EQ(topicOf("fixed", "x"), "fixed");
  // Without its closing brace the text is no placeholder and stays as it is.
  EXPECT_EQ(topicOf("{id", "x"), "{id");
  PayloadFormat format = PayloadFormat::Nmea;
  EXPECT_EQ(applyPayloadFormat(format, "owntracks"), "");
  EXPECT_EQ(format, PayloadFormat::OwnTracks);
  EXPECT_NE(applyPayloadFormat(format, "xml"), "");
}

}  // namespace
