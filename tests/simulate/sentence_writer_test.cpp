/*
 * Checks the NMEA 0183 text that SentenceWriter makes from a receiver state. A fixed state goes
 * through a writer set up for one protocol version, the burst is split into lines and fields, and
 * these are compared with texts or field counts written out here. Several tests pick lines by
 * index, so they depend on the order of sentences in withVersion and on the number of satellites
 * in knownState.
 */
#include "simulate/sentence_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "nmea/nmea_sentence.h"
#include "sim_time_at.h"
#include "simulate/scenario_options.h"

namespace {

// Splits a burst at each CR LF and drops the terminators. Text after the last CR LF is not
// returned but fails the expectation, because start then stops short of the burst's end. An empty
// burst gives no lines and passes.
std::vector<std::string> linesOf(const std::string& burst) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = burst.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(burst.substr(start, end - start));
  }
  EXPECT_EQ(start, burst.size()) << "the burst does not end with CR LF";
  return lines;
}

// Splits the part before the checksum at its commas; field 0 is the sentence name. The line must
// contain a '*'.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line.substr(0, line.find('*')));
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline gives no empty field after a final comma: "a,b," yields only a and b. The missing one
  // is added here, or sentences ending in an empty field would count one too few.
  if (line[line.find('*') - 1] == ',') fields.push_back("");
  return fields;
}

bool checksumValid(const std::string& line) {
  NmeaSentence sentence;
  sentence.assign(line);
  // The checksum follows the data fields, so its index is one past the last of them. The state No
  // is the one taken as a match.
  const int star = sentence.dataFieldCount() + 1;
  return line.size() > 3 && line[line.size() - 3] == '*' &&
         sentence.checksumStateAt(star) == NmeaFlag::No;
}

// A receiver at 48.1173 N, 11.5167 E, 545.4 m, going east at 10 m/s with a fixed sky.
ReceiverState knownState(bool fix) {
  ReceiverState state;
  state.time = at("2026-06-01T12:34:56.5Z");
  state.fix = fix;
  state.motion = {48.1173, 11.5167, 545.4, 10, 90};
  // The odd numbers exercise the writer's rounding and wrapping. Satellite 11 has an elevation of
  // 36.67, written as 37, and satellite 19 an azimuth of 570, written as 210. The last value marks
  // a satellite as used, which holds just when there is a fix.
  for (int id : {3, 7, 11, 19, 23}) {
    state.sky.inView.push_back({GnssSystem::Gps, id, 10.0 * id / 3, 30.0 * id, 40, fix});
  }
  if (fix) state.sky.dops = Dops{1.9, 1.2, 1.4};
  return state;
}

Scenario withVersion(NmeaVersion version) {
  Scenario s;
  s.version = version;
  s.sentences = {SentenceKind::GGA, SentenceKind::RMC, SentenceKind::GLL,
                 SentenceKind::VTG, SentenceKind::GSA, SentenceKind::GSV,
                 SentenceKind::ZDA, SentenceKind::GNS, SentenceKind::GST};
  return s;
}

// The numbers follow from knownState: 0.1173 degrees is 7.038 minutes, hence 4807.0380, and 10 m/s
// is 19.438 knots or 36 km/h.
TEST(SentenceWriter, WritesAFixAsReceiversDo) {
  const SentenceWriter writer(withVersion(NmeaVersion::V23));
  const auto lines = linesOf(writer.burst(knownState(true)));
  const std::vector<std::string> expected = {
      "$GPGGA,123456.50,4807.0380,N,01131.0020,E,1,05,1.20,545.4,M,0.0,M,,",
      "$GPRMC,123456.50,A,4807.0380,N,01131.0020,E,19.438,90.00,010626,,,A",
      "$GPGLL,4807.0380,N,01131.0020,E,123456.50,A,A",
      "$GPVTG,90.00,T,,M,19.438,N,36.000,K,A",
      "$GPGSA,A,3,03,07,11,19,23,,,,,,,,1.90,1.20,1.40",
      "$GPGSV,2,1,05,03,10,090,40,07,23,210,40,11,37,330,40,19,63,210,40",
      "$GPGSV,2,2,05,23,77,330,40",
      "$GPZDA,123456.50,01,06,2026,00,00",
      "$GPGNS,123456.50,4807.0380,N,01131.0020,E,A,05,1.20,545.4,0.0,,",
      "$GPGST,123456.50,1.5,1.3,1.3,0.0,1.3,1.3,2.1",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The last three characters are '*' and two checksum digits; they are cut off here and checked
    // on their own below.
    EXPECT_EQ(lines[i].substr(0, lines[i].size() - 3), expected[i]);
    EXPECT_TRUE(checksumValid(lines[i])) << lines[i];
  }
}

// Time and date are still sent without a fix. Only the first five sentences are compared.
TEST(SentenceWriter, WithoutAFixPositionsAreEmptyAndStatusSaysSo) {
  const SentenceWriter writer(withVersion(NmeaVersion::V23));
  const auto lines = linesOf(writer.burst(knownState(false)));
  const std::vector<std::string> expected = {
      "$GPGGA,123456.50,,,,,0,00,,,M,,M,,", "$GPRMC,123456.50,V,,,,,,,010626,,,N",
      "$GPGLL,,,,,123456.50,V,N",           "$GPVTG,,T,,M,,N,,K,N",
      "$GPGSA,A,1,,,,,,,,,,,,,,,",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, lines[i].size() - 3), expected[i]);
  }
}

struct VersionCase {
  NmeaVersion version;
  std::size_t rmcFields, gllFields, vtgFields, gsaFields, gsvFieldsOfLast, gnsFields;
};

// Counts include the sentence name. Version 2.3 adds a mode field to RMC, GLL and VTG; 4.11 adds
// one more field to RMC, GSA, GSV and GNS. The last GSV has one satellite: the name, three
// counters and four values make 8.
TEST(SentenceWriter, VersionsDifferInTheirModeAndIdFields) {
  const VersionCase cases[] = {
      {NmeaVersion::V21, 12, 7, 9, 18, 8, 13},
      {NmeaVersion::V23, 13, 8, 10, 18, 8, 13},
      {NmeaVersion::V411, 14, 8, 10, 19, 9, 14},
  };
  for (const auto& c : cases) {
    const SentenceWriter writer(withVersion(c.version));
    const auto lines = linesOf(writer.burst(knownState(true)));
    const auto name = versionName(c.version);
    EXPECT_EQ(fieldsOf(lines[1]).size(), c.rmcFields) << name << " " << lines[1];
    EXPECT_EQ(fieldsOf(lines[2]).size(), c.gllFields) << name << " " << lines[2];
    EXPECT_EQ(fieldsOf(lines[3]).size(), c.vtgFields) << name << " " << lines[3];
    EXPECT_EQ(fieldsOf(lines[4]).size(), c.gsaFields) << name << " " << lines[4];
    EXPECT_EQ(fieldsOf(lines[6]).size(), c.gsvFieldsOfLast) << name << " " << lines[6];
    EXPECT_EQ(fieldsOf(lines[8]).size(), c.gnsFields) << name << " " << lines[8];
  }
}

// Rounding has to carry: 48.9999999 degrees is 59.999994 minutes, which at four decimals must
// become 4900.0000 and not 4860.0000. The sign is dropped, as the hemisphere has its own field.
TEST(SentenceWriter, CoordinatesRoundIntoTheNextMinuteAndDegree) {
  const std::tuple<double, int, int, const char*> cases[] = {
      {48.1173, 2, 2, "4807.04"},      {48.1173, 2, 6, "4807.038000"},
      {-48.1173, 2, 4, "4807.0380"},   {48.9999999, 2, 4, "4900.0000"},
      {11.99999999, 3, 2, "01200.00"}, {0.0, 2, 4, "0000.0000"},
      {179.5, 3, 3, "17930.000"},
  };
  for (const auto& [degrees, width, decimals, expected] : cases) {
    EXPECT_EQ(coordinateText(degrees, width, decimals), expected) << degrees;
  }
}

// Three GSA lines come first, then two GSV lines for GPS and one each for the others, seven in
// all. GSA keeps the talker GN and tells the system in field 18, while GSV uses GL and GA. GLONASS
// satellite 5 is written as 69, which is 64 more.
TEST(SentenceWriter, UnderGnEachSystemHasItsGsaAndItsOwnGsv) {
  Scenario s = withVersion(NmeaVersion::V411);
  s.talker = "GN";
  s.sentences = {SentenceKind::GSA, SentenceKind::GSV};
  ReceiverState state = knownState(true);
  state.sky.inView.push_back({GnssSystem::Glonass, 5, 45, 100, 44, true});
  state.sky.inView.push_back({GnssSystem::Galileo, 12, 30, 200, 42, true});
  const auto lines = linesOf(SentenceWriter(s).burst(state));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].substr(0, 15), "$GNGSA,A,3,03,0");
  EXPECT_EQ(fieldsOf(lines[0])[18], "1");
  EXPECT_EQ(lines[1].substr(0, 14), "$GNGSA,A,3,69,");
  EXPECT_EQ(fieldsOf(lines[1])[18], "2");
  EXPECT_EQ(lines[2].substr(0, 14), "$GNGSA,A,3,12,");
  EXPECT_EQ(fieldsOf(lines[2])[18], "3");
  EXPECT_EQ(lines[5].substr(0, 29), "$GLGSV,1,1,01,69,45,100,44,1*");
  EXPECT_EQ(lines[6].substr(0, 29), "$GAGSV,1,1,01,12,30,200,42,7*");
  // Before 4.11 nothing tells Galileo from GPS but the number.
  s.version = NmeaVersion::V23;
  EXPECT_EQ(linesOf(SentenceWriter(s).burst(state))[2].substr(0, 15), "$GNGSA,A,3,312,");
}

}  // namespace
