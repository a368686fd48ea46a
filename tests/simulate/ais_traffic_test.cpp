/*
 * Checks simulated AIS traffic by decoding it again as a receiver would. The run helper asks the
 * traffic for one second after another, splits the bytes into sentences and files each complete
 * message under its MMSI; timesOf then picks the seconds at which one message type was sent, to be
 * compared with the expected intervals. The other tests cover where the vessels come from: made up
 * from a seed, or read from a CSV file that is refused with the line and the reason.
 */
#include "simulate/ais_traffic.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <GeographicLib/Geodesic.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "ais/ais_decoder.h"
#include "sim_time_at.h"

using namespace std::chrono;

namespace {

// One decoded message. The time is the start of the one-second window it came in, not its exact
// moment, and part is -1 for messages that have no part number.
struct Sent {
  double time;
  int type;
  int part;
};

// Every message the traffic sends in its first `seconds`, by MMSI, decoded as a receiver would.
std::map<std::uint32_t, std::vector<Sent>> run(AisTraffic& traffic, int seconds,
                                               std::vector<std::string>* messageIds = nullptr) {
  std::map<std::uint32_t, std::vector<Sent>> sent;
  // One decoder for the whole run, since it has to hold the first sentence of a multi-sentence
  // message until the next line completes it.
  AisDecoder decoder;
  for (int t = 0; t < seconds; ++t) {
    // The windows meet without gap or overlap, so a report due at a border must show up exactly
    // once; a loss or a double would show in the lists of times.
    const std::string bytes = traffic.sentencesBetween(
        kRunStart + std::chrono::seconds(t), kRunStart + std::chrono::seconds(t + 1), nullptr);
    std::size_t start = 0;
    // The condition sets end on each pass, and start then skips the CR LF. Text after the last CR
    // LF would not be looked at.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = bytes.substr(start, end - start);
      const AisDecoder::Outcome outcome = decoder.decode(line);
      EXPECT_NE(outcome, AisDecoder::Outcome::Refused) << line << " " << decoder.error();
      // A message in two sentences gives Fragment for the first and Message for the second, so
      // each such message leaves one id here.
      if (outcome == AisDecoder::Outcome::Fragment && messageIds != nullptr)
        messageIds->emplace_back(decoder.sentence().messageId);
      if (outcome != AisDecoder::Outcome::Message) continue;
      const AisMessage& message = decoder.message();
      EXPECT_EQ(message.error, "") << line;
      sent[message.mmsi].push_back(
          {static_cast<double>(t), message.type, static_cast<int>(message.number("partno", -1))});
    }
  }
  return sent;
}

std::vector<double> timesOf(const std::vector<Sent>& sent, int type, int part = -1) {
  std::vector<double> times;
  for (const Sent& s : sent) {
    // With the default of -1 this matches messages without a part number; for type 24 the caller
    // must name part 0 or 1.
    if (s.type == type && s.part == part) times.push_back(s.time);
  }
  return times;
}

TEST(AisTargets, AreUniquePlausibleAndRepeatableFromTheSeed) {
  const auto targets = makeAisTargets(200, 5, 53.5, 8.1, 7);
  ASSERT_EQ(targets.size(), 200u);
  std::set<std::uint32_t> mmsis;
  std::set<std::string> names, callsigns;
  int classA = 0;
  for (const AisTarget& target : targets) {
    mmsis.insert(target.mmsi);
    names.insert(target.name);
    callsigns.insert(target.callsign);
    // Adds 1 for each class A vessel; the test expects 160 of 200, that is four in five.
    classA += target.classA;
    // Ship stations: nine digits starting with a maritime identification digit of 2 to 7.
    EXPECT_GE(target.mmsi, 200000000u);
    EXPECT_LT(target.mmsi, 800000000u);
    // AIS has room for 20 characters of name and 7 of call sign; longer ones could not be sent
    // whole.
    EXPECT_LE(target.name.size(), 20u);
    EXPECT_LE(target.callsign.size(), 7u);
    EXPECT_GE(target.speedKnots, 0);
    EXPECT_LE(target.speedKnots, 20);
    // The sums are the vessel's length and beam; one side alone may be 0, but not both.
    EXPECT_GT(target.toBow + target.toStern, 0);
    EXPECT_GT(target.toPort + target.toStarboard, 0);
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(53.5, 8.1, target.latitude, target.longitude,
                                             distance);
    // The radius is in nautical miles: 5 are 9260 m, with one metre allowed for rounding.
    EXPECT_LE(distance, 5 * 1852.0 + 1) << target.mmsi;
  }
  EXPECT_EQ(mmsis.size(), 200u);
  EXPECT_EQ(names.size(), 200u);
  EXPECT_EQ(callsigns.size(), 200u);
  EXPECT_EQ(classA, 160);
  // The same seed gives the same vessels, checked on one from the middle, and another seed gives
  // others.
  EXPECT_EQ(makeAisTargets(200, 5, 53.5, 8.1, 7)[123].name, targets[123].name);
  EXPECT_NE(makeAisTargets(200, 5, 53.5, 8.1, 8)[0].mmsi, targets[0].mmsi);
}

TEST(AisTargets, MadeUpVesselsTakeNoMmsiNameOrCallSignOfTheFilesOnes) {
  // The same seed would give these very vessels again.
  const std::vector<AisTarget> fromFile = makeAisTargets(3, 5, 53.5, 8.1, 7);
  // The last argument lists the vessels whose MMSI, name and call sign are taken. Without it this
  // call would repeat fromFile exactly and every check below would fail for the matching pair.
  for (const AisTarget& made : makeAisTargets(3, 5, 53.5, 8.1, 7, fromFile)) {
    for (const AisTarget& other : fromFile) {
      EXPECT_NE(made.mmsi, other.mmsi);
      EXPECT_NE(made.name, other.name);
      EXPECT_NE(made.callsign, other.callsign);
    }
  }
}

// Sets just what the interval test varies and leaves the other fields at their defaults.
AisTarget vessel(std::uint32_t mmsi, bool classA, double speedKnots) {
  AisTarget target;
  target.mmsi = mmsi;
  target.name = "VESSEL";
  target.classA = classA;
  target.speedKnots = speedKnots;
  return target;
}

TEST(AisTraffic, EachClassReportsAtItsIntervals) {
  AisTraffic traffic(
      {vessel(244000001, true, 14), vessel(244000002, true, 14.1), vessel(244000003, false, 5)},
      kRunStart);
  auto sent = run(traffic, 400);
  // Phases 0, 0.2 and 0.4 s: each vessel's reports fall in the epoch of its whole second.
  const auto every = [](double period, double until) {
    std::vector<double> times;
    for (double t = 0; t < until; t += period) times.push_back(t);
    return times;
  };
  // Class A sends its position as type 1: every 10 s at 14 kn, but every 2 s at 14.1 kn, so 14
  // itself still belongs to the slower rate.
  EXPECT_EQ(timesOf(sent[244000001], 1), every(10, 400));
  EXPECT_EQ(timesOf(sent[244000002], 1), every(2, 400));
  EXPECT_EQ(timesOf(sent[244000003], 18), every(30, 400));
  // Static data, type 5 for class A and the two parts of type 24 for class B, goes out every 360
  // s, here at 0 and 360.
  EXPECT_EQ(timesOf(sent[244000001], 5), every(360, 400));
  EXPECT_EQ(timesOf(sent[244000003], 24, 0), every(360, 400));
  EXPECT_EQ(timesOf(sent[244000003], 24, 1), every(360, 400));
  // 14 position reports, from 0 to 390 s, and two of each part: the vessel sends nothing else.
  EXPECT_EQ(sent[244000003].size(), 14u + 2 + 2);
}

TEST(AisTraffic, MultiSentenceMessagesTakeSequentialIds) {
  std::vector<AisTarget> targets = makeAisTargets(12, 5, 53.5, 8.1, 3);
  // Class A static data needs more than one sentence, so each of the twelve vessels uses up an id.
  for (AisTarget& target : targets) target.classA = true;
  AisTraffic traffic(targets, kRunStart);
  std::vector<std::string> ids;
  run(traffic, 2, &ids);
  ASSERT_EQ(ids.size(), 12u);
  // The id is a single digit that starts again after 9: the eleventh message has 0 and the twelfth
  // 1.
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], std::to_string(i % 10));
}

TEST(AisTraffic, OwnShipIsReportedAsAivdoEachCall) {
  // No other vessels, so whatever comes out is the own ship's report.
  AisTraffic traffic({}, kRunStart);
  MotionState own;
  own.latitude = 53.5;
  own.longitude = 8.1;
  own.speed = 5;
  own.course = 90;
  const std::string bytes = traffic.sentencesBetween(kRunStart, kRunStart + seconds(1), &own);
  AisDecoder decoder;
  ASSERT_EQ(decoder.decode(bytes.substr(0, bytes.find("\r\n"))), AisDecoder::Outcome::Message);
  EXPECT_TRUE(decoder.sentence().ownShip);
  EXPECT_EQ(decoder.message().mmsi, AisTraffic::kOwnShipMmsi);
  EXPECT_NEAR(decoder.message().number("lat"), 53.5, 1e-6);
  // 5 m/s are 9.719 kn, and AIS sends speed in tenths of a knot.
  EXPECT_NEAR(decoder.message().number("speed"), 9.7, 1e-9);  // 5 m/s
  // The first line end is also the end of the bytes: one sentence and no more.
  EXPECT_EQ(bytes.find("\r\n") + 2, bytes.size());
}

// The error text starts at the line number; the test puts the file's path in front. The vessel
// count also holds for refused files.
struct FileCase {
  const char* text;
  const char* error;  // "" when read
  std::size_t vessels;
};

class AisTargetFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(AisTargetFileTest, ReadsVesselsOrSaysWhatIsWrong) {
  // CTest runs each case as its own process at the same time: each writes its own file.
  const std::string path =
      ::testing::TempDir() + "/ais_targets-" + std::to_string(getpid()) + ".csv";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the file
  // is loaded.
  std::ofstream(path) << GetParam().text;
  std::vector<AisTarget> targets;
  const std::string error = loadAisTargetFile(path, 1, targets);
  if (std::string(GetParam().error).empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(error, path + ", " + GetParam().error);
  }
  EXPECT_EQ(targets.size(), GetParam().vessels);
}

// The first file shows what is tolerated: a header line, CR LF and an empty line. The others each
// break one rule, some just past the limit, such as course 360 or 103 kn.
INSTANTIATE_TEST_SUITE_P(
    Files, AisTargetFileTest,
    ::testing::Values(
        FileCase{"mmsi,name,lat,lon,speed_kn,course,class\n"
                 "244000001,Sea Breeze,53.5,8.1,12.5,45,A\r\n\n244000002,YACHT,53.4,8.0,0,0,B\n",
                 "", 2},
        FileCase{"244000001,SEA,53.5,8.1,12.5,45,C\n",
                 "line 1: expected mmsi,name,lat,lon,speed_kn,course,class (A or B)", 0},
        FileCase{"244000001,SEA,53.5,8.1,12.5,45\n",
                 "line 1: expected mmsi,name,lat,lon,speed_kn,course,class (A or B)", 0},
        FileCase{"244000001,SEA,53.5,8.1,12.5,45,A\n0,X,1,1,1,1,A\n",
                 "line 2: MMSI not 1 to 999999999", 1},
        FileCase{"244000001,SEA,93.5,8.1,12.5,45,A\n",
                 "line 1: position outside -90 to 90, -180 to 180", 0},
        FileCase{"244000001,SEA,53.5,8.1,103,45,A\n", "line 1: speed not 0 to 102.2 kn", 0},
        FileCase{"244000001,SEA,53.5,8.1,10,360,A\n", "line 1: course not 0 to 359.9", 0}));

TEST(AisTargetFile, NamesAreUpperCaseAndCutToTwentyCharacters) {
  const std::string path = ::testing::TempDir() + "/ais_names-" + std::to_string(getpid()) + ".csv";
  std::ofstream(path) << "244000001,The very long name of a boat,53.5,8.1,1,2,B\n";
  std::vector<AisTarget> targets;
  // Must stop on an error, as targets[0] would not exist then.
  ASSERT_EQ(loadAisTargetFile(path, 1, targets), "");
  // The cut comes at exactly 20 characters, in the middle of "OF".
  EXPECT_EQ(targets[0].name, "THE VERY LONG NAME O");
  EXPECT_FALSE(targets[0].classA);
}

}  // namespace
