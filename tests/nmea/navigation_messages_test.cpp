// RMC, RMB, RMA, GSA, GSV, RTE and the time sentences: where they depart from the pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/nmea_sentence.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/route_message.h"
#include "nmea/satellite_messages.h"
#include "nmea/time_messages.h"
#include "test_sentences.h"

namespace {

// One refusal: the text, the message that must reject it and the exact error expected. The pointer
// does not own its target. Several cases share one message, so a value stored by any of them would
// still be there for the checks after the loop.
struct RefusalCase {
  NmeaMessage* message;
  std::string text;
  std::string error;
};

// The order matters: the refused sentences run first on fresh messages, so the values checked
// right after the loop are still the initial ones only if no refusal stored them. Then the same
// objects accept a correct sentence, which shows that a refusal does not block later decoding.
TEST(RecommendedMinimum, RefuseAMissingOrWrongChecksumAndKeepTheirValues) {
  RmcMessage rmc;
  RmbMessage rmb;
  RmaMessage rma;
  const std::string rmcBody = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E";
  const std::string rmbBody = "GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V";
  const std::string rmaBody = "LCRMA,A,4916.45,N,12311.12,W,13.4,27.9,0.5,54.7,20.3,E";
  // In the framed text "$" is at index 0, the body at 1 to size and "*" at size + 1, so the two
  // digits start at size + 2 and are overwritten with "00". RMC has 11 data fields and looks for
  // its checksum in field 12. A comma at the end of the body makes that field empty, which counts
  // as missing, not as wrong.
  const RefusalCase cases[] = {
      {&rmc, unsummedSentence(rmcBody), "RMC, Missing Checksum"},
      {&rmc, framedSentence(rmcBody).replace(rmcBody.size() + 2, 2, "00"), "RMC, Invalid Checksum"},
      // A mode letter after the listed fields takes the place of the checksum field.
      {&rmc, framedSentence(rmcBody + ",A"), "RMC, Invalid Checksum"},
      {&rmc, framedSentence(rmcBody + ","), "RMC, Missing Checksum"},
      {&rmb, unsummedSentence(rmbBody), "RMB, Missing Checksum"},
      {&rmb, framedSentence(rmbBody + ",A"), "RMB, Invalid Checksum"},
      {&rma, unsummedSentence(rmaBody), "RMA, Missing Checksum"},
      {&rma, framedSentence(rmaBody + ",A"), "RMA, Invalid Checksum"},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_FALSE(c.message->decode(sentenceOf(c.text))) << c.text;
    EXPECT_EQ(c.message->errorText, c.error) << c.text;
  }
  EXPECT_EQ(rmc.utc, "");
  EXPECT_EQ(rmb.destinationWaypointId, "");
  EXPECT_EQ(rma.speedOverGround, 0.0);

  ASSERT_TRUE(rmc.decode(sentenceOf(framedSentence(rmcBody))));
  EXPECT_EQ(rmc.position.longitude.hemisphere, LonHemisphere::West);
  EXPECT_EQ(rmc.date, "191194");
  EXPECT_EQ(rmc.variationDirection, LonHemisphere::East);
  ASSERT_TRUE(rmb.decode(sentenceOf(framedSentence(rmbBody))));
  EXPECT_EQ(rmb.steer, SteerSide::Left);
  EXPECT_EQ(rmb.arrived, NmeaFlag::No);
  // Waypoint identifiers are text and keep "003", while numbers go through a double and come back
  // with three decimals, so 001.3 turns into 1.300. The talker is written as "--", not as the "GP"
  // that was read.
  EXPECT_EQ(encoded(rmb), framedSentence("--RMB,A,0.660,L,003,004,4917.24,N,12309.57,W,1.300,"
                                         "52.500,0.500,V"));
  ASSERT_TRUE(rma.decode(sentenceOf(framedSentence(rmaBody))));
  EXPECT_DOUBLE_EQ(rma.timeDifferenceB, 27.9);
  EXPECT_EQ(encoded(rma), framedSentence("--RMA,A,4916.45,N,12311.12,W,13.400,27.900,0.500,"
                                         "54.700,20.300,E"));
}

TEST(RecommendedMinimum, RmcDescribesPositionSpeedAndTrack) {
  RmcMessage rmc;
  ASSERT_TRUE(rmc.decode(
      sentenceOf(framedSentence("GPRMC,123519,A,4807.038,N,01131.000,E,0.13,309.62,120598,,"))));
  // 4807.038 splits into 48 degrees and 7.038 minutes. The minutes are padded on the left, hence
  // two blanks before 7.03800 but one before 31.00000.
  EXPECT_EQ(rmc.describe(),
            "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 "
            "East, making 0.130000 knots, track made good 309.620000 degrees true.");
  // The empty variation reads as 0 and is written as 0.000, while its unset direction stays an
  // empty field. Written minutes have two decimals, so 4807.038 is rounded to 4807.04.
  EXPECT_EQ(encoded(rmc), framedSentence("--RMC,123519,A,4807.04,N,01131.00,E,0.130,309.620,"
                                         "120598,0.000,"));
}

TEST(Gsa, MapsModeAndFixTypeAndWritesEmptyIdentifiers) {
  GsaMessage gsa;
  ASSERT_TRUE(
      gsa.decode(sentenceOf(framedSentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"))));
  EXPECT_EQ(gsa.selectionMode, 2);
  EXPECT_EQ(gsa.fixType, 3);
  EXPECT_EQ(gsa.satelliteIds[0], 4);
  // An empty identifier field gives 0 and still takes up its slot, so the 24 in the eighth
  // identifier field lands at index 7. Encoding turns 0 back into an empty field and writes 04 as
  // 4.
  EXPECT_EQ(gsa.satelliteIds[2], 0);
  EXPECT_EQ(gsa.satelliteIds[7], 24);
  EXPECT_EQ(encoded(gsa), framedSentence("--GSA,A,3,4,5,,9,12,,,24,,,,,2.500,1.300,2.100"));

  struct CodeCase {
    std::string mode, fix;
    int selectionMode, fixType;
  };
  // Just the exact letters "M" and "A" map, to 1 and 2; the lower-case "m", "MA" and an empty
  // field give 0. The fix type is read as an integer, so "3.9" stops at the point and gives 3, and
  // a number outside 1 to 3, such as 4 or -3, becomes 0.
  const CodeCase codes[] = {{"M", "1", 1, 1}, {"A", "2", 2, 2},   {"m", "4", 0, 0},
                            {"", "0", 0, 0},  {"MA", "-3", 0, 0}, {"X", "3.9", 0, 3}};
  for (const CodeCase& c : codes) {
    // GSA accepts a sentence without checksum, unlike RMC, RMB and RMA, and also one that ends
    // after the fix type. One message serves all cases, so a code left over from the case before
    // would show.
    ASSERT_TRUE(gsa.decode(sentenceOf(unsummedSentence("GPGSA," + c.mode + "," + c.fix))));
    EXPECT_EQ(gsa.selectionMode, c.selectionMode) << c.mode;
    EXPECT_EQ(gsa.fixType, c.fixType) << c.fix;
  }
  EXPECT_FALSE(gsa.decode(sentenceOf("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*00\r\n")));
  EXPECT_EQ(gsa.errorText, "GSA, Invalid Checksum");
}

class GsvTest : public ::testing::Test {
 protected:
  // Fills all twelve records with recognisable values.
  void SetUp() override {
    // The identifiers 100 to 111 differ from each other and from those in the test sentences, so a
    // record that was moved or written by mistake is noticed.
    for (int i = 0; i < 12; ++i) gsv.satellites[i] = {100 + i, 10, 20, 30};
  }
  void expectUntouched(int record) {
    EXPECT_EQ(gsv.satellites[record], (SatelliteInView{100 + record, 10, 20, 30})) << record;
  }
  GsvMessage gsv;
};

TEST_F(GsvTest, MessageNumberPicksTheFourRecordsItWrites) {
  // Without checksum, so that no checksum digits stand where the fourth satellite would be.
  ASSERT_TRUE(gsv.decode(
      sentenceOf(unsummedSentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,,"))));
  EXPECT_EQ(gsv.satellitesInView, 11);
  // Message 2 starts at record (2 - 1) * 4 = 4 and writes 4 to 7, including the slot whose
  // satellite is absent. The records that belong to messages 1 and 3 must keep their values.
  for (int record : {0, 1, 2, 3, 8, 9, 10, 11}) expectUntouched(record);
  EXPECT_EQ(gsv.satellites[4], (SatelliteInView{14, 25, 170, 0}));
  EXPECT_EQ(gsv.satellites[5], (SatelliteInView{16, 57, 208, 39}));
  EXPECT_EQ(gsv.satellites[6], (SatelliteInView{18, 67, 296, -1}));  // empty ratio
  EXPECT_EQ(gsv.satellites[7], (SatelliteInView{0, 0, 0, -1}));      // absent satellite
}

TEST_F(GsvTest, MessageNumberOutsideOneToThreeWritesNoRecord) {
  // Empty and "x" read as 0, and "99999999999" saturates at the 32-bit maximum. At both 32-bit
  // limits a computation like (number - 1) * 4 would overflow, so the range has to be tested
  // before an index is formed. The sentence is still accepted and its satellite count taken.
  for (const char* number : {"0", "4", "-1", "", "x", "2147483647", "-2147483648", "99999999999"}) {
    ASSERT_TRUE(gsv.decode(sentenceOf(
        framedSentence(std::string("GPGSV,4,") + number + ",13,01,02,003,04,05,06,007,08"))))
        << number;
    EXPECT_EQ(gsv.satellitesInView, 13) << number;
    for (int record = 0; record < 12; ++record) expectUntouched(record);
  }
}

// A signal ID after the last satellite is the tail of NMEA 4.1: the original rule reads it as
// the next satellite's identifier, the last-"*" rule as the signal and no satellite.
TEST_F(GsvTest, SignalIdAfterTheLastSatelliteIsATailUnderTheLastStarRule) {
  const NmeaSentence withSignal = sentenceOf(framedSentence("GPGSV,3,3,09,05,10,200,30,7"));
  // Message 3 starts at record 8. Under the default rule "*" is one more separator, so the 7 that
  // follows the first satellite is read as the identifier of record 9.
  ASSERT_TRUE(gsv.decode(withSignal));
  EXPECT_EQ(gsv.satellites[9].id, 7);
  FieldReader reader(withSignal, ChecksumRule::AtLastStar);
  ASSERT_TRUE(gsv.decodeFrom(reader));
  EXPECT_EQ(gsv.satellites[8], (SatelliteInView{5, 10, 200, 30}));
  // The decode before left 7 in this record, so the value shows that an absent satellite
  // overwrites its slot instead of being skipped.
  EXPECT_EQ(gsv.satellites[9], (SatelliteInView{0, 0, 0, -1}));
  EXPECT_EQ(gsv.signalId, 7);
  std::vector<NamedField> fields;
  gsv.list(reader, fields);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "signalId");
  EXPECT_EQ(fields[0].number, 7);
}

TEST_F(GsvTest, EncodeWritesOnlyTheAddressAndClearResetsTheRatios) {
  EXPECT_EQ(encoded(gsv), framedSentence("--GSV"));
  EXPECT_FALSE(
      gsv.decode(sentenceOf("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,"
                            "06,292,00*00\r\n")));
  EXPECT_EQ(gsv.errorText, "GSV, Invalid Checksum");
  // Message number 1 would write record 0, so its old value shows that the checksum is tested
  // before any record is filled.
  expectUntouched(0);
  gsv.clear();
  EXPECT_EQ(gsv.satellitesInView, 0);
  for (const SatelliteInView& satellite : gsv.satellites) {
    EXPECT_EQ(satellite, (SatelliteInView{0, 0, 0, -1}));
  }
  NmeaSentence written;
  gsv.satellites[0].encode(written);
  gsv.satellites[1] = {7, 8, 9, 0};
  gsv.satellites[1].encode(written);
  // The cleared record has ratio -1, written as an empty field: ",0,0,0,". The second one has a
  // real ratio of 0, written as a digit: ",7,8,9,0". Writing 0 for both would lose the difference
  // between no ratio and a ratio of zero.
  EXPECT_EQ(written.text(), ",0,0,0,,7,8,9,0");
}

TEST(Rte, WaypointListIsReplacedByEachSentence) {
  struct RouteCase {
    std::string text;
    int routeType;
    std::vector<std::string> waypoints;
  };
  // Just lower-case "c" and "w" give a route type, 1 and 2; "C" and "x" give 0 without a refusal.
  // Waypoints start after the route identifier, so nothing behind R1 means an empty list, while a
  // comma behind R1 means one waypoint with an empty name.
  const RouteCase cases[] = {
      {framedSentence("GPRTE,2,1,c,0,PBRCPK,PBRTO,PTELGR,PPLAND,PYAMBU"),
       1,
       {"PBRCPK", "PBRTO", "PTELGR", "PPLAND", "PYAMBU"}},
      {framedSentence("GPRTE,1,1,w,R1,W1"), 2, {"W1"}},
      {framedSentence("GPRTE,1,1,x,R1"), 0, {}},
      {framedSentence("GPRTE,1,1,c,R1,"), 1, {""}},
      // Without "*" the line end stays in the last field.
      {unsummedSentence("GPRTE,1,1,C,R1,W1,W2"), 0, {"W1", "W2\r\n"}},
      // No checksum test at all.
      {"$GPRTE,1,1,c,R1,W9*00\r\n", 1, {"W9"}},
  };
  // One message runs through all cases, from five waypoints down to one and none, so a list that
  // was appended to rather than replaced would fail the comparison.
  RteMessage rte;
  for (const RouteCase& c : cases) {
    ASSERT_TRUE(rte.decode(sentenceOf(c.text))) << c.text;
    EXPECT_EQ(rte.routeType, c.routeType) << c.text;
    EXPECT_EQ(rte.waypointIds, c.waypoints) << c.text;
  }
  ASSERT_TRUE(rte.decode(sentenceOf(framedSentence("GPRTE,2,1,c,0,W1,W2"))));
  EXPECT_DOUBLE_EQ(rte.totalSentences, 2.0);
  EXPECT_EQ(rte.routeId, "0");
  // The two sentence numbers are doubles and so gain three decimals, while the route identifier is
  // text and stays "0".
  EXPECT_EQ(encoded(rte), framedSentence("--RTE,2.000,1.000,c,0,W1,W2"));
  rte.clear();
  EXPECT_TRUE(rte.waypointIds.empty());
  EXPECT_EQ(encoded(rte), framedSentence("--RTE,0.000,0.000,,"));
}

TEST(TimeSentences, ZdaBuildsTheLocalDateTimeOfItsFields) {
  ZdaMessage zda;
  ASSERT_TRUE(zda.decode(sentenceOf(framedSentence("GPZDA,201530.00,04,07,2002,00,00"))));
  EXPECT_EQ(zda.utc, "201530.00");
  // The fields come as day, month, year, the arguments as year, month, day. The zone fields do not
  // shift the result: below, a zone of -3 and 30 still gives 20:15.
  EXPECT_EQ(zda.dateTime, localDateTime(2002, 7, 4, 20, 15, 30));
  EXPECT_EQ(encoded(zda), framedSentence("--ZDA,201530.00,4,7,2002,0,0"));
  // A short UTC reads its missing pairs as 0 and nothing past its end.
  ASSERT_TRUE(zda.decode(sentenceOf(framedSentence("GPZDA,2015,04,07,2002,-3,30"))));
  EXPECT_EQ(zda.dateTime, localDateTime(2002, 7, 4, 20, 15, 0));
  EXPECT_EQ(zda.zoneHours, -3);
  EXPECT_FALSE(zda.decode(sentenceOf("$GPZDA,201530.00,04,07,2002,00,00*00\r\n")));
  EXPECT_EQ(zda.errorText, "ZDA, Invalid Checksum");
}

TEST(TimeSentences, HhmmssRuleReadsPairsOnTodaysDate) {
  struct ClockCase {
    std::string text;
    int hours, minutes, seconds;
  };
  // Each pair is read as an integer of its own: "12 5 7" splits into "12", " 5" and " 7", whose
  // leading blanks are skipped. Missing pairs count as 0, so "1" is one o'clock, and a fraction
  // behind the sixth digit is dropped.
  const ClockCase cases[] = {
      {"123519", 12, 35, 19}, {"201530.75", 20, 15, 30}, {"1234", 12, 34, 0}, {"1", 1, 0, 0},
      {"", 0, 0, 0},          {"12 5 7", 12, 5, 7},
  };
  ZzuMessage zzu;
  ZlzMessage zlz;
  ZtaMessage zta;
  for (const ClockCase& c : cases) {
    const NmeaTime expected = localTimeToday(c.hours, c.minutes, c.seconds);
    ASSERT_TRUE(zzu.decode(sentenceOf(framedSentence("GPZZU," + c.text)))) << c.text;
    EXPECT_EQ(zzu.utc, c.text);
    EXPECT_EQ(zzu.time, expected) << c.text;
    // The first time field is a constant 000000, so a message that took its time from the wrong
    // field would fail in the cases that are not midnight.
    ASSERT_TRUE(zlz.decode(sentenceOf(framedSentence("GPZLZ,000000," + c.text + ",-5"))));
    EXPECT_EQ(zlz.localTime, expected) << c.text;
    EXPECT_EQ(zlz.zoneNumber, -5);
    ASSERT_TRUE(zta.decode(sentenceOf(framedSentence("GPZTA,000000," + c.text + ",WPT"))));
    EXPECT_EQ(zta.reportedTime, expected) << c.text;
    EXPECT_EQ(zta.waypointId, "WPT");
  }
}

TEST(TimeSentences, EachKeepsItsTextsAndChecksItsChecksum) {
  ZfiMessage zfi;
  ZpiMessage zpi;
  ZteMessage zte;
  ZtiMessage zti;
  ZwpMessage zwp;
  ZfoMessage zfo;
  ZtgMessage ztg;
  ZlzMessage zlz;
  ZzuMessage zzu;
  // These seven share one layout of time, second time and text, so one body fits them all. ZLZ and
  // ZZU have other fields and are checked on their own at the end.
  NmeaMessage* const messages[] = {&zfi, &zpi, &zte, &zti, &zwp, &zfo, &ztg};
  for (NmeaMessage* message : messages) {
    const std::string body = "GP" + message->mnemonic + ",123519,004512.5,WP1";
    ASSERT_TRUE(message->decode(sentenceOf(framedSentence(body)))) << body;
    EXPECT_EQ(encoded(*message), framedSentence("--" + message->mnemonic + ",123519,004512.5,WP1"));
    EXPECT_FALSE(message->decode(sentenceOf("$" + body + "*00\r\n"))) << body;
    EXPECT_EQ(message->errorText, message->mnemonic + ", Invalid Checksum");
  }
  // The last decode of each message in the loop was a refusal, so these values also show that a
  // wrong checksum leaves the accepted ones in place. ZFO keeps its second field as text, while
  // ZFI turns 004512.5 into the time 00:45:12.
  EXPECT_EQ(zfo.time, localTimeToday(12, 35, 19));
  EXPECT_EQ(zfo.timerText, "004512.5");
  EXPECT_EQ(zfi.reportedTime, localTimeToday(0, 45, 12));
  ASSERT_TRUE(zzu.decode(sentenceOf(framedSentence("GPZZU,123519"))));
  EXPECT_EQ(encoded(zzu), framedSentence("--ZZU,123519"));
  ASSERT_TRUE(zlz.decode(sentenceOf(framedSentence("GPZLZ,123519,073519,-5"))));
  EXPECT_EQ(encoded(zlz), framedSentence("--ZLZ,123519,073519,-5"));
}

}  // namespace
