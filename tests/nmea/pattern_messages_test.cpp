// The pattern types: the catalogue examples, and one table-driven round trip over every type.
#include "nmea/pattern_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "nmea/nmea_sentence.h"
#include "test_sentences.h"

namespace {

// Gives each message type a factory with the same signature, so that the tables below can hold
// them side by side.
template <class T>
std::unique_ptr<NmeaMessage> makeMessage() {
  return std::make_unique<T>();
}

TEST(GgaMessage, DecodesTheExampleLine) {
  GgaMessage gga;
  ASSERT_TRUE(gga.decode(sentenceOf(kGga)));
  EXPECT_EQ(gga.utc, "123519");
  EXPECT_EQ(gga.position.latitude.value, 4807.038);
  EXPECT_EQ(gga.position.latitude.hemisphere, LatHemisphere::North);
  EXPECT_EQ(gga.position.longitude.value, 1131.0);
  EXPECT_EQ(gga.position.longitude.hemisphere, LonHemisphere::East);
  EXPECT_EQ(gga.fixQuality, 1);
  EXPECT_EQ(gga.satellitesInUse, 8);
  EXPECT_EQ(gga.horizontalDilution, 0.9);
  EXPECT_EQ(gga.antennaAltitude, 545.4);
  EXPECT_EQ(gga.geoidalSeparation, 46.9);
  EXPECT_EQ(gga.differentialAge, 0.0);
  EXPECT_EQ(gga.differentialStation, 0);
  EXPECT_EQ(gga.talker, "--");  // decoding never changes the talker
  EXPECT_EQ(formatTimeOfDay(gga.time), "12:35.19 PM");
  // The written form is not the received one: coordinates are rounded to two decimals (4807.038
  // becomes 4807.04), other reals get three, integers lose leading zeros, and the talker stays
  // "--".
  EXPECT_EQ(encoded(gga),
            "$--GGA,123519,4807.04,N,01131.00,E,1,8,0.900,545.400,M,46.900,M,0.000,0*71\r\n");
}

TEST(GgaMessage, ClearedEncode) {
  GgaMessage gga;
  // The unit letters M belong to the written form and not to the data, so a cleared message still
  // has them. Empty texts and unset hemispheres keep their commas, which holds the later fields in
  // place.
  EXPECT_EQ(encoded(gga), "$--GGA,,0000.00,,00000.00,,0,0,0.000,0.000,M,0.000,M,0.000,0*41\r\n");
  ASSERT_TRUE(gga.decode(sentenceOf(kGga)));
  gga.clear();
  EXPECT_EQ(encoded(gga), "$--GGA,,0000.00,,00000.00,,0,0,0.000,0.000,M,0.000,M,0.000,0*41\r\n");
}

TEST(GgaMessage, TalkerIsWrittenAndCopyKeepsTheTarget) {
  GgaMessage source;
  ASSERT_TRUE(source.decode(sentenceOf(kGga)));
  GgaMessage target;
  target.talker = "GP";
  target.setError("earlier");
  // Assignment takes over the data fields but leaves the target's talker and its error text, so
  // both values set above must survive.
  target = source;
  EXPECT_EQ(target.talker, "GP");
  EXPECT_EQ(target.errorText, "GGA, earlier");
  EXPECT_EQ(target.satellitesInUse, 8);
  EXPECT_EQ(encoded(target).substr(0, 14), "$GPGGA,123519,");
}

TEST(NmeaMessage, ErrorTextHoldsTheLastReasonOnly) {
  GgaMessage gga;
  gga.setError("Invalid Checksum");
  EXPECT_EQ(gga.errorText, "GGA, Invalid Checksum");
  gga.setError("Missing Checksum");
  EXPECT_EQ(gga.errorText, "GGA, Missing Checksum");

  // Two refusals in a row must leave a single reason. The text is the mnemonic, a comma and the
  // latest reason, so "Missing Checksum" from above is replaced and nothing is appended.
  ASSERT_FALSE(
      gga.decode(sentenceOf("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,"
                            "46.9,M,,*00\r\n")));
  ASSERT_FALSE(
      gga.decode(sentenceOf("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,"
                            "46.9,M,,*46\r\n")));
  EXPECT_EQ(gga.errorText, "GGA, Invalid Checksum");
  ASSERT_TRUE(gga.decode(sentenceOf(kGga)));
  EXPECT_EQ(gga.errorText, "GGA, Invalid Checksum");  // success does not reset it
}

TEST(AsdMessage, NoFieldsAndNoChecksumTest) {
  AsdMessage asd;
  EXPECT_EQ(encoded(asd), "$--ASD*56\r\n");
  // With no fields to read, there is nothing that can make decoding fail, not even an empty
  // sentence.
  EXPECT_TRUE(asd.decode(sentenceOf("$GPASD,anything,at,all*00\r\n")));
  EXPECT_TRUE(asd.decode(sentenceOf("")));
}

TEST(XtrMessage, SteerSideWrittenAsItsLetter) {
  XtrMessage xtr;
  xtr.crossTrackError = 0.5;
  xtr.steer = SteerSide::Left;
  EXPECT_EQ(encoded(xtr), framedSentence("--XTR,0.500,L,N"));
  xtr.steer = SteerSide::Unset;
  // An unset side leaves its field empty but keeps the comma, so the unit N stays in the third
  // field.
  EXPECT_EQ(encoded(xtr), framedSentence("--XTR,0.500,,N"));
}

TEST(PatternDecode, FieldCountsThatDifferFromTheCatalogue) {
  // One field more than GLL knows: the mode letter sits in the check field.
  GllMessage gll;
  // GLL has six data fields and looks for its checksum in the seventh. Here the second A stands
  // there and is compared as if it were the checksum, so the sentence is refused although its real
  // checksum is right.
  EXPECT_FALSE(gll.decode(sentenceOf(framedSentence("GPGLL,4916.45,N,12311.12,W,225444,A,A"))));
  EXPECT_EQ(gll.errorText, "GLL, Invalid Checksum");
  // An empty extra field: nothing is verified, even with a wrong checksum.
  EXPECT_TRUE(gll.decode(sentenceOf("$GPGLL,4916.45,N,12311.12,W,225444,V,*00\r\n")));
  // The data fields are still read when the check field is empty: V in the sixth field gives No.
  EXPECT_EQ(gll.status, NmeaFlag::No);

  VtgMessage vtg;
  // The same case with eight data fields: the mode letter A is the ninth field, where VTG expects
  // its checksum.
  EXPECT_FALSE(vtg.decode(sentenceOf(framedSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"))));
  EXPECT_EQ(vtg.errorText, "VTG, Invalid Checksum");

  // Fewer fields: the check field is absent, so nothing is verified, and the checksum is
  // read as the data field it occupies.
  DptMessage dpt;
  ASSERT_TRUE(dpt.decode(sentenceOf("$IIDPT,3.4*4A\r\n")));
  EXPECT_EQ(dpt.depthMetres, 3.4);
  // The "*" separates fields as a comma does, so "4A" becomes the second field, and reading it as
  // a number stops at the A.
  EXPECT_EQ(dpt.transducerOffset, 4.0);

  // No checksum at all decodes.
  HdtMessage hdt;
  ASSERT_TRUE(hdt.decode(sentenceOf("$HEHDT,274.07,T\r\n")));
  EXPECT_EQ(hdt.trueHeading, 274.07);
}

TEST(PatternDecode, LetterAndNumberCodes) {
  // One message is reused for all the rows, so an unknown letter must set the status back to 0 and
  // may not keep the 3 left by the "T" before it.
  TtmMessage ttm;
  struct Case {
    std::string letter;
    int status;
  };
  // The code is the one-based place of the letter in L, Q, T. Lower case, unknown letters, an
  // empty field and more than one letter give 0.
  for (const Case& c :
       std::vector<Case>{{"L", 1}, {"Q", 2}, {"T", 3}, {"t", 0}, {"X", 0}, {"", 0}, {"LQ", 0}}) {
    std::string body = "RATTM,11,1.5,123.4,T,12.5,130.1,T,0.5,12.5,N,TGT1," + c.letter + ",R";
    ASSERT_TRUE(ttm.decode(sentenceOf(framedSentence(body)))) << c.letter;
    EXPECT_EQ(ttm.targetStatus, c.status) << c.letter;
    // Code 0 has no letter, so the original unknown text is lost and the field is written empty.
    std::string written = c.status == 0 ? "" : c.letter;
    EXPECT_EQ(encoded(ttm), framedSentence("--TTM,11,1.500,123.400,T,12.500,130.100,T,0.500,"
                                           "12.500,N,TGT1," +
                                           written + ",R"))
        << c.letter;
  }

  GxaMessage gxa;
  ASSERT_TRUE(gxa.decode(sentenceOf(framedSentence("GPGXA,123519,4807.038,N,01131.000,E,W1,42"))));
  EXPECT_EQ(gxa.satellite, 42);
  // The satellite number is written as four hex digits: 42 is 2 * 16 + 10, hence 002A.
  EXPECT_EQ(encoded(gxa), framedSentence("--GXA,123519,4807.04,N,01131.00,E,W1,002A"));
  ASSERT_TRUE(gxa.decode(sentenceOf(encoded(gxa))));
  EXPECT_EQ(gxa.satellite, 2);  // "002A" read as decimal

  FsiMessage fsi;
  ASSERT_TRUE(fsi.decode(sentenceOf(framedSentence("CTFSI,020230,026140,m,70000"))));
  EXPECT_EQ(fsi.mode, RadioMode::SingleSidebandTelephone);
  // 70000 - 65536 = 4464.
  EXPECT_EQ(fsi.powerLevel, 4464);  // 70000 keeps its low 16 bits

  TrfMessage trf;
  ASSERT_TRUE(trf.decode(sentenceOf(
      framedSentence("TRTRF,123519,150392,4807.038,N,01131.000,E,45.5,3,12,2.5,17.9,A"))));
  // The fraction of 17.9 is dropped, not rounded.
  EXPECT_EQ(trf.satelliteId, 17.0);  // read as an integer, held as a real
}

TEST(Descriptions, Texts) {
  struct Case {
    std::function<std::unique_ptr<NmeaMessage>()> make;
    std::string sentence;
    std::string text;
  };
  const std::string position = "Latitude 48  7.03800 North, Longitude 11 31.00000 East";
  // The rows cover the choices the texts make. Numbers are rounded to the shown decimals with
  // exact ties going to the even digit (4.25 gives 4.2, 17.75 gives 17.8), and short ones are
  // padded with spaces. A negative turn rate means Port and is shown without its sign, while 0
  // counts as Starboard. The status adds a warning for V and a different one when it is empty. VTG
  // stands for a type without a description.
  const std::vector<Case> cases = {
      {&makeMessage<GgaMessage>, kGga,
       "At 12:35.19 PM UTC, you were at " + position +
           ", based upon a GPS fix, 8 satellites are in use."},
      {&makeMessage<GgaMessage>,
       framedSentence("GPGGA,003519,4807.038,N,01131.000,E,2,12,0.9,545.4,M,46.9,M,,"),
       "At 12:35.19 AM UTC, you were at " + position +
           ", based upon a differential GPS fix, 12 satellites are in use."},
      {&makeMessage<GgaMessage>,
       framedSentence("GPGGA,235959,4807.038,S,01131.000,W,6,0,0.9,545.4,M,46.9,M,,"),
       "At 11:59.59 PM UTC, you were at Latitude 48  7.03800 South, Longitude 11 31.00000 West"
       ", a GPS fix was not available, 0 satellites are in use."},
      {&makeMessage<GllMessage>, framedSentence("GPGLL,4807.038,N,01131.000,E,090807,A"),
       "At 09:08.07 AM UTC, you were at " + position + "."},
      {&makeMessage<GxpMessage>, framedSentence("GPGXP,130000,4807.038,N,01131.000,E,WPT7"),
       "At 01:00.00 PM, you were at waypoint WPT7 located at " + position + "."},
      {&makeMessage<GoaMessage>, framedSentence("GPGOA,120000,4807.038,N,01131.000,E,"),
       "At 12:00.00 PM, you were at waypoint  located at " + position + "."},
      {&makeMessage<BodMessage>, framedSentence("GPBOD,99.3,T,105.6,M,POINTB,POINTA"),
       "You are bearing 99.30 degrees true (105.60 degrees magnetic)."},
      {&makeMessage<BodMessage>, framedSentence("GPBOD,5,T,1234.567,M,,"),
       "You are bearing  5.00 degrees true (1234.57 degrees magnetic)."},
      {&makeMessage<HdtMessage>, framedSentence("HEHDT,5,T"),
       "Your true heading is   5.00 degrees."},
      {&makeMessage<HdmMessage>, framedSentence("HCHDM,235.75,M"),
       "The Magnetic heading is 235.75 degrees."},
      {&makeMessage<HccMessage>, framedSentence("HCHCC,-1.5"),
       "The compass heading is  -1.50 degrees."},
      {&makeMessage<MtaMessage>, framedSentence("WIMTA,4.25,C"), "The air temperature is 4.2 C."},
      {&makeMessage<MtwMessage>, framedSentence("YXMTW,17.75,C"),
       "The water temperature is 17.8 C."},
      {&makeMessage<MtwMessage>, framedSentence("YXMTW,-12.0,F"),
       "The water temperature is -12.0 F."},
      {&makeMessage<TepMessage>, framedSentence("TRTEP,45.5,D"),
       "TRANSIT satellite predicted elevation is  45.50 degrees."},
      {&makeMessage<RotMessage>, framedSentence("TIROT,-3.5,A"),
       "The bow is turning to Port at a rate of  3.5 degrees per minute."},
      {&makeMessage<RotMessage>, framedSentence("TIROT,0,V"),
       "The bow is turning to Starboard at a rate of  0.0 degrees per minute. However, this "
       "data is not valid."},
      {&makeMessage<RotMessage>, framedSentence("TIROT,12.25,"),
       "The bow is turning to Starboard at a rate of 12.2 degrees per minute. However, this "
       "data cannot be confirmed."},
      {&makeMessage<VtgMessage>, framedSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<NmeaMessage> message = c.make();
    ASSERT_TRUE(message->decode(sentenceOf(c.sentence))) << c.sentence;
    EXPECT_EQ(message->describe(), c.text) << c.sentence;
    // describeTo must replace what the string held. The VTG row shows this best: its text is
    // empty, so nothing of the old content may remain.
    std::string reused = "left over from an earlier sentence";
    message->describeTo(reused);
    EXPECT_EQ(reused, c.text) << c.sentence;
  }
}

// ---- Round trip over every type -------------------------------------------------------------

// Every value of a type's field list, in list order; reals with the precision they are written
// with, so that decode, encode, decode again must give the same snapshot.
struct Snapshot {
  std::vector<std::string> texts;
  // Integers, enumerations and hemisphere letters, compared exactly because writing them loses
  // nothing.
  std::vector<long long> codes;
  std::vector<double> reals;
  std::vector<double> coordinates;  // written with two decimals
  // Stays -1 for a type whose field list names no check field. The round trip then skips its
  // checksum tests.
  int checkField = -1;
};

// A visitor for a type's fields function, which calls it once for each entry with the field number
// and the member. It copies values and changes nothing in the message. The numbers are dropped,
// since two snapshots of one type list their values in the same order.
class SnapshotTaker {
 public:
  // Keeps a reference, so the snapshot must outlive the taker.
  explicit SnapshotTaker(Snapshot& snapshot) : s_(snapshot) {}

  // Both kinds of check field are recorded alike, because the tests need just the position.
  void check(int n) { s_.checkField = n; }
  void checkRequired(int n) { s_.checkField = n; }
  void operator()(int, std::string& m) { s_.texts.push_back(m); }
  void operator()(int, double& m) { s_.reals.push_back(m); }
  template <class T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>) void operator()(int, T& m) {
    // Widening to long long lets enumerations and integers of different sizes share one list.
    s_.codes.push_back(static_cast<long long>(m));
  }
  // A position is split up: its numbers are rounded when written and need a tolerance, while its
  // hemispheres must match exactly.
  void operator()(int, GeoPosition& m) {
    s_.coordinates.push_back(m.latitude.value);
    s_.coordinates.push_back(m.longitude.value);
    s_.codes.push_back(static_cast<long long>(m.latitude.hemisphere));
    s_.codes.push_back(static_cast<long long>(m.longitude.hemisphere));
  }
  // Times follow from the texts; they are tested with the sentence's time reading.
  void utc(int, std::string& text, NmeaTime&) { s_.texts.push_back(text); }
  void utcClock(int, std::string& text, NmeaTime&) { s_.texts.push_back(text); }
  // Fixed text belongs to no member, so there is no value to compare.
  void literal(std::string_view) {}
  void letterCode(int, int& m, std::string_view) { s_.codes.push_back(m); }
  void numberCode(int, int& m, int) { s_.codes.push_back(m); }
  void blankZero(int, std::int32_t& m) { s_.codes.push_back(m); }
  template <class T>
  void hex(int, T& m) {
    // Hex changes the written form alone; the number itself is compared like the other integers.
    s_.codes.push_back(m);
  }
  // Written in hex but read as decimal (GXA), so it cannot survive a round trip.
  void decimalAsHex(int, std::uint16_t&) {}
  void integerAsReal(int, double& m) { s_.reals.push_back(m); }
  template <class Member>
  void operator()(int n, std::string_view, Member& m) {
    (*this)(n, m);
  }
  // A tail is never written, so it takes no part in a round trip.
  template <class Items>
  void tail(Items&&) {}

 private:
  Snapshot& s_;
};

// Compares texts and codes exactly and reals within their written precision. The lengths are
// asserted before each loop, because the loops index both lists by the size of the first.
void expectSameValues(const Snapshot& a, const Snapshot& b, const std::string& context) {
  EXPECT_EQ(a.texts, b.texts) << context;
  EXPECT_EQ(a.codes, b.codes) << context;
  ASSERT_EQ(a.reals.size(), b.reals.size()) << context;
  for (std::size_t i = 0; i < a.reals.size(); ++i) {
    // Three decimals are written, so rounding moves a value by at most 0.0005. The second term
    // allows for the limited precision of large doubles.
    EXPECT_NEAR(a.reals[i], b.reals[i], 0.0005 + 1e-12 * std::fabs(a.reals[i]))
        << "real " << i << " of " << context;
  }
  ASSERT_EQ(a.coordinates.size(), b.coordinates.size()) << context;
  for (std::size_t i = 0; i < a.coordinates.size(); ++i) {
    // Two decimals leave at most 0.005: 4807.038 comes back as 4807.04, which is 0.002 away.
    EXPECT_NEAR(a.coordinates[i], b.coordinates[i], 0.005 + 1e-12 * std::fabs(a.coordinates[i]))
        << "coordinate " << i << " of " << context;
  }
}

// One row of the type table. The functions hide the concrete type, so the same round trip can run
// over the whole table through the base class.
struct TypeCase {
  std::string mnemonic;
  std::string sample;  // a sentence body of the type, without "$" and checksum
  std::function<std::unique_ptr<NmeaMessage>()> make;
  // This function and the next cast to the row's own type without a check, so they may be given
  // only messages that came from the same row's make.
  std::function<Snapshot(NmeaMessage&)> snapshot;
  std::function<void(NmeaMessage&, const NmeaMessage&)> copy;
};

template <class T>
TypeCase typeCase(std::string mnemonic, std::string sample) {
  // The lambdas capture nothing; the concrete type reaches them through the template parameter T
  // alone.
  return {std::move(mnemonic), std::move(sample), &makeMessage<T>,
          [](NmeaMessage& message) {
            Snapshot snapshot;
            SnapshotTaker taker(snapshot);
            static_cast<T&>(message).fields(taker);
            return snapshot;
          },
          [](NmeaMessage& target, const NmeaMessage& source) {
            // Both sides are cast so that the type's own assignment runs and not the one of the
            // base class.
            static_cast<T&>(target) = static_cast<const T&>(source);
          }};
}

std::vector<TypeCase> allPatternTypes() {
  // Time, position and waypoint, the fields shared by the waypoint types below. It starts with a
  // comma because it is appended straight to the address.
  const std::string fix = ",123519,4807.038,N,01131.000,E,WPT1";
  // A sample must have exactly as many data fields as its type, counting empty ones. The checksum
  // that framing adds then lands in the check field; with one field more, the sentence would be
  // refused.
  return {
      typeCase<AamMessage>("AAM", "GPAAM,A,V,0.10,N,WPTNME"),
      typeCase<ApbMessage>("APB", "GPAPB,A,V,0.10,R,N,V,A,011,M,DEST,012,T,013,M"),
      typeCase<AsdMessage>("ASD", "GPASD"),
      typeCase<BecMessage>("BEC",
                           "GPBEC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM"),
      typeCase<BodMessage>("BOD", "GPBOD,099.3,T,105.6,M,POINTB,POINTA"),
      typeCase<BwcMessage>("BWC",
                           "GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM"),
      typeCase<BwrMessage>("BWR",
                           "GPBWR,220516,5130.02,S,00046.34,E,213.8,T,218.0,M,0004.6,N,EGLM"),
      typeCase<BwwMessage>("BWW", "GPBWW,099.3,T,105.6,M,POINTB,POINTA"),
      typeCase<DbtMessage>("DBT", "IIDBT,036.41,f,011.10,M,005.99,F"),
      typeCase<DptMessage>("DPT", "IIDPT,011.10,-0.5"),
      typeCase<FsiMessage>("FSI", "CTFSI,020230,026140,|,-5"),
      typeCase<GdaMessage>("GDA", "GPGDA" + fix),
      typeCase<GdfMessage>("GDF", "GPGDF" + fix),
      typeCase<GdpMessage>("GDP", "GPGDP" + fix),
      typeCase<GlaMessage>("GLA", "GPGLA" + fix),
      typeCase<GlfMessage>("GLF", "GPGLF" + fix),
      typeCase<GlpMessage>("GLP", "GPGLP" + fix),
      typeCase<GoaMessage>("GOA", "GPGOA" + fix),
      typeCase<GofMessage>("GOF", "GPGOF" + fix),
      typeCase<GopMessage>("GOP", "GPGOP" + fix),
      typeCase<GxfMessage>("GXF", "GPGXF" + fix),
      typeCase<GxpMessage>("GXP", "GPGXP" + fix),
      typeCase<GgaMessage>("GGA", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      typeCase<GllMessage>("GLL", "GPGLL,4916.45,N,12311.12,W,225444,A"),
      typeCase<GtdMessage>("GTD", "GPGTD,1.5,2.5,3.5,-4.5,A5"),
      // GXA writes its satellite in hex and reads it as decimal: only 0 to 9 survive.
      typeCase<GxaMessage>("GXA", "GPGXA" + fix + ",7"),
      typeCase<HccMessage>("HCC", "HCHCC,123.4"),
      typeCase<HdgMessage>("HDG", "HCHDG,101.1,2.5,E,7.1,W"),
      typeCase<HdmMessage>("HDM", "HCHDM,235.7,M"),
      typeCase<HdtMessage>("HDT", "HEHDT,274.07,T"),
      typeCase<HscMessage>("HSC", "GPHSC,123.4,T,130.1,M"),
      typeCase<ImaMessage>("IMA",
                           "GPIMA,SEA STAR,CALL1,4807.038,N,01131.000,E,123.4,T,130.1,M,12.5,N"),
      typeCase<MhuMessage>("MHU", "WIMHU,45.5,10.2,12.1,C"),
      typeCase<MtaMessage>("MTA", "WIMTA,-3.5,C"),
      typeCase<MtwMessage>("MTW", "YXMTW,17.75,C"),
      typeCase<MwvMessage>("MWV", "WIMWV,214.8,R,0.1,K,A"),
      typeCase<OsdMessage>("OSD", "RAOSD,123.4,A,130.1,B,12.5,W,1.5,0.5,N"),
      typeCase<RotMessage>("ROT", "TIROT,-3.5,A"),
      typeCase<RpmMessage>("RPM", "ERRPM,S,2,1500.5,12.5,A"),
      typeCase<RsaMessage>("RSA", "AGRSA,5.5,A,-4.5,V"),
      typeCase<StnMessage>("STN", "GPSTN,10"),
      typeCase<TepMessage>("TEP", "TRTEP,45.5,D"),
      typeCase<TrfMessage>("TRF", "TRTRF,123519,150392,4807.038,N,01131.000,E,45.5,3,12,2.5,17,A"),
      typeCase<TtmMessage>("TTM", "RATTM,11,1.5,123.4,T,12.5,130.1,T,0.5,12.5,N,TGT1,Q,R"),
      typeCase<VbwMessage>("VBW", "VDVBW,12.5,0.5,A,12.1,0.4,V"),
      typeCase<VdrMessage>("VDR", "VDVDR,123.4,T,130.1,M,1.5,N"),
      typeCase<VhwMessage>("VHW", "VWVHW,123.4,T,130.1,M,5.5,N,10.2,K"),
      typeCase<VlwMessage>("VLW", "VWVLW,1234.5,N,12.5,N"),
      typeCase<VpwMessage>("VPW", "VWVPW,4.5,N,2.3,M"),
      typeCase<VtgMessage>("VTG", "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
      typeCase<VweMessage>("VWE", "GPVWE,85"),
      typeCase<WcvMessage>("WCV", "GPWCV,12.5,N,WPT1"),
      typeCase<WdcMessage>("WDC", "GPWDC,12.5,N,WPT1"),
      typeCase<WdrMessage>("WDR", "GPWDR,12.5,N,WPT1"),
      typeCase<WncMessage>("WNC", "GPWNC,12.5,N,23.1,K,WPT2,WPT1"),
      typeCase<WplMessage>("WPL", "GPWPL,4917.16,N,12310.64,W,003"),
      typeCase<XteMessage>("XTE", "GPXTE,A,A,0.67,L,N"),
      typeCase<XtrMessage>("XTR", "GPXTR,0.5,L,N"),
  };
}

// Corpus sentences by mnemonic, with the line end they had on the wire.
const std::map<std::string, std::vector<std::string>>& corpusByMnemonic() {
  // The file is read once, on the first call, and the map lives until the program ends, so
  // references and iterators into it stay valid between calls.
  static const std::map<std::string, std::vector<std::string>> corpus = [] {
    std::map<std::string, std::vector<std::string>> byMnemonic;
    std::ifstream in(EZZ_CORPUS_DIR "/sentences.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // A sentence that starts with "$P" is proprietary and has no two-letter talker, so its
      // characters 3 to 5 would not be a mnemonic. The length test comes first and keeps the
      // indexing below within the line.
      if (line.size() < 7 || line[0] != '$' || line[1] == 'P') continue;
      // In "$GPGGA" the mnemonic starts at index 3, after "$" and the talker. getline removed the
      // line break, so the full line end is put back.
      byMnemonic[line.substr(3, 3)].push_back(line + "\r\n");
    }
    return byMnemonic;
  }();
  return corpus;
}

// Decode, encode, decode again: the same values and the same text; the written checksum sits
// in the check field; clear gives the constructed state; a refused sentence changes nothing;
// copying copies the fields only.
void roundTrip(const TypeCase& type, const std::string& sentence) {
  std::unique_ptr<NmeaMessage> first = type.make();
  ASSERT_TRUE(first->decode(sentenceOf(sentence))) << sentence;
  // Taken before anything else touches the message, as the reference for the second decoding.
  Snapshot decoded = type.snapshot(*first);

  std::string written = encoded(*first);
  // The talker of the received sentence is not taken over, so the written address has the default
  // "--".
  EXPECT_EQ(written.substr(0, 6), "$--" + type.mnemonic) << sentence;
  NmeaSentence writtenSentence = sentenceOf(written);
  if (decoded.checkField >= 0) {
    // No means that the checksum found at this field matches. If encode wrote a field too many or
    // too few, the checksum would sit elsewhere and this would fail.
    EXPECT_EQ(writtenSentence.checksumStateAt(decoded.checkField), NmeaFlag::No)
        << "checksum not in the check field: " << written;
  }
  std::unique_ptr<NmeaMessage> second = type.make();
  ASSERT_TRUE(second->decode(writtenSentence)) << written;
  // This comparison allows for rounding. The text comparison that follows does not need to,
  // because values that were already rounded must be written the same way again.
  expectSameValues(decoded, type.snapshot(*second), sentence);
  EXPECT_EQ(encoded(*second), written) << sentence;

  std::unique_ptr<NmeaMessage> fresh = type.make();
  EXPECT_EQ(fresh->mnemonic, type.mnemonic);
  std::unique_ptr<NmeaMessage> cleared = type.make();
  ASSERT_TRUE(cleared->decode(writtenSentence));
  cleared->clear();
  // Comparing the encoded texts shows that clear reached the fields that are written, without
  // naming them for each type.
  EXPECT_EQ(encoded(*cleared), encoded(*fresh)) << type.mnemonic;

  if (decoded.checkField >= 0) {
    std::string corrupted = written;
    // The text ends in two checksum digits, "\r" and "\n", so the last digit is third from the
    // end. Flipping its lowest bit always gives a different character, for example 1 becomes 0.
    corrupted[corrupted.size() - 3] ^= 1;  // last checksum digit
    // The message that already holds the values is used again, so the check after it can show that
    // a refused sentence leaves them alone.
    EXPECT_FALSE(first->decode(sentenceOf(corrupted))) << corrupted;
    EXPECT_EQ(first->errorText, type.mnemonic + ", Invalid Checksum");
    EXPECT_EQ(encoded(*first), written) << "a refused sentence changed the fields";
  }

  std::unique_ptr<NmeaMessage> copy = type.make();
  copy->talker = "XY";
  type.copy(*copy, *first);
  EXPECT_EQ(copy->talker, "XY");
  // The same fields after the address; the checksum differs with the talker.
  std::size_t fieldsLength = written.size() - 3 - 5;
  EXPECT_EQ(encoded(*copy).substr(3, fieldsLength), written.substr(3, fieldsLength)) << sentence;
}

TEST(PatternRoundTrip, EveryTypeFromASample) {
  for (const TypeCase& type : allPatternTypes()) {
    SCOPED_TRACE(type.mnemonic);
    roundTrip(type, framedSentence(type.sample));
  }
}

// Under the last-"*" rule a type reads the line as received, not cut to its own fields: fields
// after its own (a tail, or anything) change none of its values, and its checksum is not judged.
TEST(PatternTypes, ReadTheSameValuesWhateverFollowsTheirFieldsUnderTheLastStarRule) {
  for (const TypeCase& type : allPatternTypes()) {
    SCOPED_TRACE(type.mnemonic);
    std::unique_ptr<NmeaMessage> original = type.make();
    ASSERT_TRUE(original->decode(sentenceOf(framedSentence(type.sample))));
    // With plain decode the first 7 would stand in the check field and be taken for a checksum, as
    // in the GLL case above.
    const std::string longer = framedSentence(type.sample + ",7,7,7,7");
    std::unique_ptr<NmeaMessage> modern = type.make();
    // The last four characters are the two checksum digits and the line end. Overwriting the
    // digits with 00 shows that decodeFrom leaves the judgement of the checksum aside under this
    // rule.
    const NmeaSentence badlySummed = sentenceOf(longer.substr(0, longer.size() - 4) + "00\r\n");
    FieldReader reader(badlySummed, ChecksumRule::AtLastStar);
    ASSERT_TRUE(modern->decodeFrom(reader));
    expectSameValues(type.snapshot(*original), type.snapshot(*modern), type.sample);
  }
}

// A capture line cut to the fields the type knows, re-framed; empty when the line's own
// checksum is wrong or it has fewer fields. Newer devices add fields (mode letters) that would
// otherwise sit in the check field.
std::string cutToType(const std::string& line, int checkField) {
  NmeaSentence original = sentenceOf(line);
  // The checksum follows the last data field, so it is looked up at last + 1, wherever that is in
  // the received line.
  int last = original.dataFieldCount();
  // A type with its check field at n needs n - 1 data fields, so a shorter line cannot be used.
  if (original.checksumStateAt(last + 1) != NmeaFlag::No || last < checkField - 1) return {};
  std::size_t end = 0;
  for (int commas = 0; end < line.size(); ++end) {
    // Data field n starts after comma n, so stopping at the comma numbered checkField drops the
    // surplus fields. For GLL, with check field 7, the cut comes at the seventh comma and the mode
    // letter behind it falls away.
    if (line[end] == ',' && ++commas == checkField) break;
  }
  // The "$" is left out because framing adds it again, along with a checksum that fits the
  // shortened body.
  return framedSentence(std::string_view(line).substr(1, end - 1));
}

TEST(PatternRoundTrip, EveryTypeOnTheRealCaptures) {
  for (const TypeCase& type : allPatternTypes()) {
    auto found = corpusByMnemonic().find(type.mnemonic);
    // Types that do not occur in the corpus are skipped here; the samples above still cover them.
    if (found == corpusByMnemonic().end()) continue;
    SCOPED_TRACE(type.mnemonic);
    // The field list names its check field whatever the message holds, so a newly made message is
    // enough to find it.
    const int checkField = type.snapshot(*type.make()).checkField;
    int tested = 0;
    for (const std::string& line : found->second) {
      std::string sentence = cutToType(line, checkField);
      if (sentence.empty()) continue;
      roundTrip(type, sentence);
      // A failed ASSERT inside roundTrip leaves just that function. Without this test the loop
      // would go on and repeat the failure for the lines that follow.
      if (HasFatalFailure()) return;
      ++tested;
    }
    // If cutToType turned down each line of a type, nothing would have been tested, and that must
    // not pass as a success.
    EXPECT_GT(tested, 0) << "no usable capture of " << type.mnemonic;
  }
}

}  // namespace
