/*
 * Checks what a fleet receiver publishes in each payload format, with and without a fix. One fixed
 * state is turned into a payload; NMEA must pass the burst on unchanged, while JSON payloads are
 * parsed again and compared key by key, so neither key order nor number layout matters.
 */
#include "simulate/fleet_payload.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

ReceiverState stateWith(bool fix) {
  ReceiverState state;
  // Not ASSERT_TRUE, which returns without a value and so does not compile in a function that
  // returns one.
  EXPECT_TRUE(parseIsoTime("2026-06-01T12:00:07.25Z", state.time));
  state.fix = fix;
  state.motion = {48.1234567, -11.5, 545.44, 12.5, 359.7};
  // The last member marks a satellite as used and follows the fix, so "sats" is 2 with a fix and 0
  // without, though both stay in view.
  state.sky.inView = {{GnssSystem::Gps, 3, 40, 120, 44, fix},
                      {GnssSystem::Gps, 7, 20, 30, 37, fix}};
  // Without a fix there are no dops: JSON then writes hdop as null, and OwnTracks leaves out
  // "acc".
  if (fix) state.sky.dops = Dops{1.8, 1.24, 1.3};
  return state;
}

TEST(FleetPayload, EachFormatCarriesTheReceiversState) {
  const std::string burst = "$GPGGA,120007.25,...*00\r\n";
  struct Case {
    PayloadFormat format;
    bool fix;
    nlohmann::json expected;  // null: the burst itself
  };
  // Some values are derived: 12.5 m/s times 3.6 is a "vel" of 45, "tst" drops the quarter second,
  // and "tid" is the last two characters of the id.
  const Case cases[] = {
      {PayloadFormat::Nmea, true, nullptr},
      {PayloadFormat::Json,
       true,
       {{"id", "rx00042"},
        {"time", "2026-06-01T12:00:07.250Z"},
        {"lat", 48.1234567},
        {"lon", -11.5},
        {"alt", 545.4},
        {"speed", 12.5},
        {"course", 359.7},
        {"fix", true},
        {"sats", 2},
        {"hdop", 1.2}}},
      {PayloadFormat::Json,
       false,
       {{"id", "rx00042"},
        {"time", "2026-06-01T12:00:07.250Z"},
        {"lat", 48.1234567},
        {"lon", -11.5},
        {"alt", 545.4},
        {"speed", 12.5},
        {"course", 359.7},
        {"fix", false},
        {"sats", 0},
        {"hdop", nullptr}}},
      // Course 359.7 rounds to 360, which OwnTracks writes as 0; speed in km/h.
      {PayloadFormat::OwnTracks,
       true,
       {{"_type", "location"},
        {"tid", "42"},
        {"tst", 1780315207},
        {"lat", 48.1234567},
        {"lon", -11.5},
        {"alt", 545},
        {"vel", 45},
        {"cog", 0},
        {"acc", 6}}},
      {PayloadFormat::OwnTracks,
       false,
       {{"_type", "location"},
        {"tid", "42"},
        {"tst", 1780315207},
        {"lat", 48.1234567},
        {"lon", -11.5},
        {"alt", 545},
        {"vel", 45},
        {"cog", 0}}},
  };
  for (const Case& c : cases) {
    const std::string payload = payloadOf(c.format, "rx00042", stateWith(c.fix), burst);
    if (c.expected.is_null()) {
      EXPECT_EQ(payload, burst);
      continue;
    }
    // With false as the last argument bad JSON gives a discarded value instead of an exception, so
    // the payload can be printed.
    const auto parsed = nlohmann::json::parse(payload, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << payload;
    // The loop looks up expected keys, so an extra one would show up just here.
    ASSERT_EQ(parsed.size(), c.expected.size()) << payload;
    for (const auto& [key, value] : c.expected.items()) {
      ASSERT_TRUE(parsed.contains(key)) << key << " in " << payload;
      if (value.is_number_float()) {
        EXPECT_NEAR(parsed[key].get<double>(), value.get<double>(), 1e-9) << key;
      } else {
        EXPECT_EQ(parsed[key], value) << key << " in " << payload;
      }
    }
  }
}

}  // namespace
