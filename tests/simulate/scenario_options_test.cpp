/*
 * Checks how a scenario is set from option texts and how it is saved to JSON and loaded again.
 * applyScenarioOption converts one named value and returns an empty string on success or a message
 * on refusal. The file tests build on it: bad values in a file come back with the option's own
 * message, put behind the file name.
 */
#include "simulate/scenario_options.h"

#include <gtest/gtest.h>

#include "simulate/scenario_file.h"

namespace {

struct BadOption {
  const char* name;
  const char* value;
  const char* named;  // what the message must name
};

// In a list the message has to name the entry at fault and not the whole value: "XYZ" for
// "GGA,XYZ", and "-1,5" for the second jam in "30,60;-1,5".
TEST(ScenarioOptions, RefusedValuesGetAMessageNamingThem) {
  const BadOption cases[] = {
      {"position", "90.5,11", "90.5"},
      {"position", "48,-180.25", "-180.25"},
      {"position", "48", "\"48\""},
      {"position", "48,11,5,6", "\"48,11,5,6\""},
      {"position", "north,11", "\"north,11\""},
      {"speed", "-1", "\"-1\""},
      {"speed", "-3kn", "\"-3kn\""},
      {"speed", "fast", "\"fast\""},
      {"rate", "0.05", "\"0.05\""},
      {"rate", "11", "\"11\""},
      {"sentences", "GGA,XYZ", "\"XYZ\""},
      {"sentences", "", "\"\""},
      {"talker", "GX", "\"GX\""},
      {"nmea", "3.0", "\"3.0\""},
      {"decimals", "7", "\"7\""},
      {"decimals", "3.5", "\"3.5\""},
      {"start-time", "yesterday", "\"yesterday\""},
      {"route-end", "bounce", "\"bounce\""},
      {"seed", "-4", "\"-4\""},
      {"course", "361", "\"361\""},
      {"arrival-radius", "-5", "\"-5\""},
      {"jam", "10", "\"10\""},
      {"jam", "30,60;-1,5", "\"-1,5\""},
      {"spoof", "5,100", "\"5,100\""},
      {"spoof", "5,100,400", "\"5,100,400\""},
      {"time-jump", "soon,1", "\"soon,1\""},
      {"leap-second", "maybe", "\"maybe\""},
      {"protocol", "sirf", "\"sirf\""},
      {"ubx", "NAV-PVT,NAV-XYZ", "\"NAV-XYZ\""},
  };
  for (const auto& c : cases) {
    // A fresh scenario for each case keeps one refused value from affecting the next.
    Scenario scenario;
    const std::string message = applyScenarioOption(scenario, c.name, c.value);
    EXPECT_NE(message.find(c.named), std::string::npos)
        << c.name << " " << c.value << ": " << message;
    // The message also carries the option with its two dashes, as it is typed on the command line.
    EXPECT_NE(message.find(std::string("--") + c.name), std::string::npos) << message;
  }
}

TEST(ScenarioOptions, AcceptedValuesAreConverted) {
  Scenario s;
  EXPECT_EQ(applyScenarioOption(s, "speed", "10kn"), "");
  // Speeds are kept in metres per second. A knot is 1852 m per hour, so 10 kn is about 5.144 m/s,
  // and 36 km/h is exactly 10 m/s.
  EXPECT_NEAR(s.speed, 10 * 1852.0 / 3600, 1e-12);
  EXPECT_EQ(applyScenarioOption(s, "speed", "36 km/h"), "");
  EXPECT_NEAR(s.speed, 10, 1e-12);
  EXPECT_EQ(applyScenarioOption(s, "position", "-33.5,151.25"), "");
  EXPECT_EQ(s.latitude, -33.5);
  EXPECT_EQ(s.altitude, 545.4);  // kept when not given
  // The limits themselves are valid: latitude -90 and longitude 180 are accepted, and an altitude
  // may be negative.
  EXPECT_EQ(applyScenarioOption(s, "position", "-90,180,-10"), "");
  EXPECT_EQ(s.altitude, -10);
  EXPECT_EQ(applyScenarioOption(s, "sentences", "ZDA,GGA,GSV"), "");
  // The order given is kept and not sorted, since it is part of the setting.
  EXPECT_EQ(sentenceListText(s.sentences), "ZDA,GGA,GSV");
  EXPECT_EQ(applyScenarioOption(s, "course", "360"), "");
  // 360 degrees is accepted but stored as 0, so a course has one form for north; 361 is refused.
  EXPECT_EQ(s.course, 0);
}

// Going through the option table itself means that an option added later is checked too.
TEST(ScenarioOptions, EveryHelpNamesItsDefault) {
  for (const auto& option : scenarioOptions()) {
    EXPECT_NE(option.help.find("default"), std::string_view::npos) << option.name;
  }
}

TEST(ScenarioFile, SavedSettingsLoadBackTheSame) {
  Scenario s;
  // Only the first entry spells out std::pair; the type of the list is deduced from it, and the
  // plain braces after it are converted to that type.
  for (const auto& [name, value] : {std::pair{"position", "-12.5,130.75,20"},
                                    {"speed", "12.5"},
                                    {"course", "271"},
                                    {"route-end", "reverse"},
                                    {"rate", "5"},
                                    {"sentences", "RMC,GST"},
                                    {"talker", "GN"},
                                    {"nmea", "4.11"},
                                    {"decimals", "6"},
                                    {"start-time", "2026-06-01T12:00:00Z"},
                                    {"no-fix-after", "30"},
                                    {"no-fix-for", "10"},
                                    {"noise", "2.5"},
                                    {"seed", "99"},
                                    {"arrival-radius", "75"},
                                    {"route-info-every", "5"},
                                    {"jam", "30,60;200,10"},
                                    {"spoof", "100,500,90,2"},
                                    {"time-jump", "50,-3600"},
                                    {"leap-second", "yes"},
                                    {"protocol", "nmea+ubx"},
                                    {"ubx", "NAV-SOL,NAV-TIMEUTC,NAV-EOE"}}) {
    ASSERT_EQ(applyScenarioOption(s, name, value), "") << name;
  }
  Scenario loaded;
  std::string error;
  ASSERT_TRUE(parseScenario(scenarioJson(s), "saved.json", loaded, error)) << error;
  // Equal JSON alone would not reveal a setting missing from both texts, so some loaded fields are
  // also checked one by one below.
  EXPECT_EQ(scenarioJson(loaded), scenarioJson(s));
  EXPECT_EQ(loaded.version, NmeaVersion::V411);
  EXPECT_EQ(loaded.latitude, -12.5);
  EXPECT_EQ(loaded.events.jams.size(), 2u);
  EXPECT_TRUE(loaded.events.leapSecond);
  EXPECT_NE(scenarioJson(s).find("\"events\""), std::string::npos);
  EXPECT_EQ(loaded.protocol, WireProtocol::NmeaUbx);
  EXPECT_EQ(loaded.ubxMessages.size(), 3u);
}

// Paths are bytes: one with a byte above 0x7F is saved as its character and read back as it was.
TEST(ScenarioFile, PathsWithBytesAboveAsciiSurviveSaveAndLoad) {
  Scenario s;
  s.routePath = "/home/d\xE9mo/route \xB0\xFF.gpx";
  std::string json;
  // The byte 0xE9 followed by "m" is not valid UTF-8, so handing the path to a JSON writer as it
  // is could fail. Stored as U+00E9 it takes the two bytes 0xC3 0xA9 in the file.
  ASSERT_NO_THROW(json = scenarioJson(s));
  EXPECT_NE(json.find("d\u00e9mo"), std::string::npos) << json;  // as JSON's UTF-8
  Scenario loaded;
  std::string error;
  ASSERT_TRUE(parseScenario(json, "saved.json", loaded, error)) << error;
  EXPECT_EQ(loaded.routePath, s.routePath);
}

TEST(ScenarioFile, BadFilesNameTheLineOrKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\n  \"speed\": 3,\n  \"rate\": \n}", "s.json:4: not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {"{\"sped\": 3}", "unknown setting \"sped\""},
      {"{\"rate\": 20}", "--rate: \"20\" is outside 0.1 to 10"},
      {"{\"talker\": true}", "\"talker\" needs"},
      {"{\"sentences\": [\"GGA\", \"ABC\"]}", "unknown sentence \"ABC\""},
      // Found by fuzzing: the JSON reader's number overflow ended the program.
      {"{\"rate\": 8888888888888888888888888888888888E888888888}", "a number out of range"},
      {"{\"route\": \"caf\u0113.gpx\"}", "\"route\" needs"},  // no byte stands for U+0113
      {"{\"events\": {\"jam\": [1, 2]}}", "\"events\" needs a list"},
      {"{\"events\": [{\"speed\": 3}]}", "each of \"events\""},
      {"{\"events\": [{\"jam\": [1]}]}", "--jam: not two numbers"},
  };
  for (const auto& [text, expected] : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(parseScenario(text, "s.json", s, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    // rfind with position 0 matches only at the very start, so the file name must come first in
    // the message.
    EXPECT_EQ(error.rfind("s.json", 0), 0u) << error;
  }
}

}  // namespace
