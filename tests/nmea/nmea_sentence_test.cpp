// Field numbering, checksum, value reading and sentence building of NmeaSentence.
#include "nmea/nmea_sentence.h"

#include <gtest/gtest.h>

#include "test_sentences.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Splits a time into local calendar parts. The cast relies on NmeaTime counting seconds since the
// epoch, the unit of time_t.
std::tm localOf(NmeaTime time) {
  std::time_t t = static_cast<std::time_t>(time.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

TEST(NmeaSentenceFields, GgaLineIsNumberedFromTheSecondCharacter) {
  NmeaSentence gga = sentenceOf(kGga);
  struct Expected {
    int n;
    std::string text;
  };
  // The star separates fields like a comma, so the checksum is field 15, directly after the 14
  // data fields, and keeps the line end behind its digits. Numbers past the last field and
  // negative ones give an empty text, which means that a caller cannot tell an absent field from
  // an empty one.
  for (const Expected& e : std::vector<Expected>{{0, "GPGGA"},
                                                 {1, "123519"},
                                                 {3, "N"},
                                                 {8, "0.9"},
                                                 {13, ""},
                                                 {14, ""},
                                                 {15, "47\r\n"},
                                                 {16, ""},
                                                 {-1, ""},
                                                 {1000, ""}}) {
    EXPECT_EQ(gga.fieldAt(e.n), e.text) << "field " << e.n;
  }
  // Fields 1 to 14 are counted, including the two empty ones at the end; the address and the
  // checksum are not.
  EXPECT_EQ(gga.dataFieldCount(), 14);
  EXPECT_EQ(gga.computeChecksum(), 0x47);
}

TEST(NmeaSentenceFields, FirstCharacterIsNeverLookedAt) {
  EXPECT_EQ(sentenceOf("XGPGGA,1").fieldAt(0), "GPGGA");
  EXPECT_EQ(sentenceOf(",A,B").fieldAt(0), "A");  // a leading separator is skipped too
  // The leading comma is skipped as the first character, which makes "A" the address and leaves
  // "B" as the one data field.
  EXPECT_EQ(sentenceOf(",A,B").dataFieldCount(), 1);
}

TEST(NmeaSentenceFields, ZeroByteEndsAFieldButNotTheCount) {
  // The s suffix keeps the zero byte in the string. Field 1 is "B", zero, "C" and is cut to "B" on
  // reading, but the search for separators runs on past the zero, so field 2 is still found.
  NmeaSentence sentence = sentenceOf("$A,B\0C,D*00"s);
  EXPECT_EQ(sentence.fieldAt(1), "B");
  EXPECT_EQ(sentence.fieldAt(2), "D");
  EXPECT_EQ(sentence.dataFieldCount(), 2);
}

TEST(NmeaSentenceFields, ShortAndEmptyTexts) {
  for (std::string text : {""s, "$"s, "$,"s, ","s}) {
    NmeaSentence sentence = sentenceOf(text);
    EXPECT_EQ(sentence.fieldAt(0), "") << text;
    EXPECT_EQ(sentence.fieldAt(1), "") << text;
  }
  EXPECT_EQ(sentenceOf("").computeChecksum(), 0);
  EXPECT_EQ(sentenceOf("$").computeChecksum(), 0);
  // The first character is left out and the sum starts at 0, so the sum over a single character is
  // that character.
  EXPECT_EQ(sentenceOf("$,").computeChecksum(), ',');
}

// The flag answers whether the checksum is wrong: No means it matches, Yes that it differs, Unset
// that the field is empty. The caller names the field, as its number depends on how many data
// fields the sentence type has.
TEST(NmeaSentenceChecksum, States) {
  struct Case {
    std::string text;
    int checkField;
    NmeaFlag state;
  };
  const std::vector<Case> cases = {
      {kGga, 15, NmeaFlag::No},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46\r\n", 15, NmeaFlag::Yes},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n", 15, NmeaFlag::Unset},
      // the whole hex value is compared: more digits never match
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*1047\r\n", 15,
       NmeaFlag::Yes},
      // lower-case digits match
      {"$IIDBT,,f,11.590,M,,F*2d\r\n", 7, NmeaFlag::No},
      // field 7 is empty (comma before the star): nothing to test there
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,*31\r\n", 7, NmeaFlag::Unset},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,*31\r\n", 8, NmeaFlag::Yes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sentenceOf(c.text).checksumStateAt(c.checkField), c.state) << c.text;
  }
  // The comma before the star is part of the sum. Without it the sum would be 0x31, the value the
  // sentence carries; with it, 0x31 xor 0x2C gives 0x1D, so field 8 is reported as wrong.
  EXPECT_EQ(sentenceOf(cases.back().text).computeChecksum(), 0x1D);
}

TEST(NmeaSentenceChecksum, OnlyTheFirstSentenceOfATextCounts) {
  // The first star ends the sum. Field 15 then runs up to the next comma as "47", CR LF and
  // "$GPVTG", but hex reading stops at the CR and still gives 0x47.
  NmeaSentence two = sentenceOf(kGga + "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n");
  EXPECT_EQ(two.computeChecksum(), 0x47);
  EXPECT_EQ(two.checksumStateAt(15), NmeaFlag::No);
}

TEST(NmeaSentenceReading, LetterCodesCompareTheWholeField) {
  // Fields 1..n of "$X,<letters>"; a line end after the last field belongs to it.
  NmeaSentence s = sentenceOf("$X,A,V,a,A ,AB,N,S,E,W,L,R,B,P,C,X,{,|,D,,A\r\n");
  // A letter counts only if it is the entire field: lower case, a trailing blank, a second letter
  // or an attached line end all give Unset. The same field can mean different things to different
  // readers: "E" in field 8 is no latitude hemisphere but is East as a longitude, and "R" in field
  // 11 is both Right and Radar.
  EXPECT_EQ(s.flagAt(1), NmeaFlag::Yes);
  EXPECT_EQ(s.flagAt(2), NmeaFlag::No);
  EXPECT_EQ(s.flagAt(3), NmeaFlag::Unset);
  EXPECT_EQ(s.flagAt(4), NmeaFlag::Unset);
  EXPECT_EQ(s.flagAt(5), NmeaFlag::Unset);
  EXPECT_EQ(s.flagAt(20), NmeaFlag::Unset);  // "A" + CR LF
  EXPECT_EQ(s.latHemisphereAt(6), LatHemisphere::North);
  EXPECT_EQ(s.latHemisphereAt(7), LatHemisphere::South);
  EXPECT_EQ(s.latHemisphereAt(8), LatHemisphere::Unset);
  EXPECT_EQ(s.lonHemisphereAt(8), LonHemisphere::East);
  EXPECT_EQ(s.lonHemisphereAt(9), LonHemisphere::West);
  EXPECT_EQ(s.sideAt(10), SteerSide::Left);
  EXPECT_EQ(s.sideAt(11), SteerSide::Right);
  EXPECT_EQ(s.speedReferenceAt(12), SpeedReference::BottomTrack);
  EXPECT_EQ(s.speedReferenceAt(13), SpeedReference::PositioningSystem);
  EXPECT_EQ(s.speedReferenceAt(11), SpeedReference::Radar);
  EXPECT_EQ(s.transducerKindAt(14), TransducerKind::Temperature);
  // The enumerator's value is the character code of its letter, 67 for "C"; likewise 123 for "{"
  // and 124 for "|" in the radio modes below.
  EXPECT_EQ(static_cast<int>(s.transducerKindAt(14)), 67);
  EXPECT_EQ(s.transducerKindAt(15), TransducerKind::Unset);
  EXPECT_EQ(static_cast<int>(s.radioModeAt(16)), 123);
  EXPECT_EQ(static_cast<int>(s.radioModeAt(17)), 124);
  EXPECT_EQ(s.radioModeAt(18), RadioMode::Unset);
  EXPECT_EQ(s.flagAt(19), NmeaFlag::Unset);  // empty
}

TEST(NmeaSentenceReading, Reals) {
  struct Case {
    std::string text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The longest decimal number at the start counts, after leading white space; with no number
  // there the result is 0. Hex forms, "inf" and "nan" are not numbers here, so "0x1A" gives the 0
  // before the x. Range is judged on the final value, not on the exponent alone: 0.001e311 is
  // 1e308 and still fits, whereas 1e999 becomes infinity and 1e-999 becomes 0.
  for (const Case& c : std::vector<Case>{{"", 0.0},
                                         {"054.7", 54.7},
                                         {"-3.5", -3.5},
                                         {"+1.5e2x", 150.0},
                                         {" \t\v\f\r\n7", 7.0},
                                         {".5", 0.5},
                                         {"5.", 5.0},
                                         {"-.25", -0.25},
                                         {"1e", 1.0},
                                         {"1.5E+1", 15.0},
                                         {"12abc", 12.0},
                                         {"0x1A", 0.0},
                                         {"inf", 0.0},
                                         {"-infinity", 0.0},
                                         {"nan", 0.0},
                                         {"+-1", 0.0},
                                         {".", 0.0},
                                         {"-", 0.0},
                                         {"M", 0.0},
                                         {"1e999", inf},
                                         {"-1e999", -inf},
                                         {"1e-999", 0.0},
                                         {"0.00001e-400", 0.0},
                                         {"0.001e311", 1e308},
                                         {"000000000000000000000000000012.5", 12.5}}) {
    // Compared exactly, without a tolerance, both on the bare text and through a sentence field,
    // so the two ways of reading cannot drift apart.
    EXPECT_EQ(realOf(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(sentenceOf("$X," + c.text).realAt(1), c.value) << '"' << c.text << '"';
  }
}

TEST(NmeaSentenceReading, IntegersSaturateAt32Bits) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Digits are read as decimal even after a leading zero, and a sign must touch its digits: "- 1"
  // gives 0. One step past either limit, and also a number far too long for 64 bits, stays at that
  // limit instead of wrapping round.
  for (const Case& c : std::vector<Case>{{"", 0},
                                         {"08", 8},
                                         {" -12abc", -12},
                                         {"+7", 7},
                                         {"1.9", 1},
                                         {"x1", 0},
                                         {"- 1", 0},
                                         {"2147483647", kMax},
                                         {"2147483648", kMax},
                                         {"-2147483648", kMin},
                                         {"-2147483649", kMin},
                                         {"99999999999999999999999999", kMax},
                                         {"-99999999999999999999999999", kMin}}) {
    EXPECT_EQ(integerOf(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(sentenceOf("$X,08").integerAt(1), 8);
}

TEST(NmeaSentenceReading, HexValues) {
  struct Case {
    std::string text;
    std::uint32_t value;
  };
  // An "0x" prefix is optional, and with no hex digit behind it the value is 0. A minus sign wraps
  // modulo 2^32, so -0x10 gives 0xFFFFFFF0. A value beyond 32 bits becomes 0xFFFFFFFF, with or
  // without the sign.
  for (const Case& c : std::vector<Case>{{"47\r\n", 0x47},
                                         {"7e", 0x7E},
                                         {"  FF", 0xFF},
                                         {"0x1f", 0x1F},
                                         {"0X1F", 0x1F},
                                         {"0x", 0},
                                         {"0xg", 0},
                                         {"1047", 0x1047},
                                         {"+a", 0xA},
                                         {"-1", 0xFFFFFFFF},
                                         {"-0x10", 0xFFFFFFF0},
                                         {"FFFFFFFF", 0xFFFFFFFF},
                                         {"100000000", 0xFFFFFFFF},
                                         {"-100000000", 0xFFFFFFFF},
                                         {"g", 0},
                                         {"", 0}}) {
    EXPECT_EQ(hexValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NmeaSentenceReading, TimeOfDayIsTodayInLocalTime) {
  // Taken before the reads, it serves as the source of today's date and as the lower bound for the
  // field that yields the current time.
  std::time_t before = std::time(nullptr);
  NmeaSentence s = sentenceOf("$X,201530.00,2015,2015301,99aa99");
  std::tm read = localOf(s.timeAt(1));
  std::tm now{};
  localtime_r(&before, &now);
  EXPECT_EQ(read.tm_hour, 20);
  EXPECT_EQ(read.tm_min, 15);
  EXPECT_EQ(read.tm_sec, 30);
  EXPECT_EQ(read.tm_mday, now.tm_mday);
  EXPECT_EQ(read.tm_mon, now.tm_mon);
  EXPECT_EQ(read.tm_year, now.tm_year);

  // Too short: the current time.
  std::time_t shortRead = static_cast<std::time_t>(s.timeAt(2).time_since_epoch().count());
  // The clock may advance between the calls, so the result is held between two readings of it
  // rather than compared with one. This differs from the message times that count missing pairs as
  // 0.
  EXPECT_GE(shortRead, before);
  EXPECT_LE(shortRead, std::time(nullptr));

  // Pairs stop at a non-digit; 99 hours and 99 seconds carry over into the following units.
  std::tm carried = localOf(s.timeAt(4));
  std::tm expected = now;
  expected.tm_hour = 99;
  expected.tm_min = 0;
  expected.tm_sec = 99;
  // 99 hours move the date four days on, where summer time may differ from today; -1 lets mktime
  // work that out for the resulting day.
  expected.tm_isdst = -1;
  std::time_t expectedTime = mktime(&expected);
  EXPECT_EQ(static_cast<std::time_t>(s.timeAt(4).time_since_epoch().count()), expectedTime);
  // The pair "aa" gives 0 minutes, and the 99 seconds carry over as 1 minute and 39 seconds.
  EXPECT_EQ(carried.tm_min, 1);
  EXPECT_EQ(carried.tm_sec, 39);
}

// The usual order of building: assign sets the address, each append adds a comma and then its
// value, and finish closes with star, checksum and line end. A field appended after finish would
// stand behind the checksum.
TEST(NmeaSentenceBuilding, HdtBuildAndFinish) {
  NmeaSentence s;
  s.assign("$--HDT");
  s.append(123.4);
  s.append("T");
  s.finish();
  EXPECT_EQ(s.sentenceText(), "$--HDT,123.400,T*26\r\n");
}

TEST(NmeaSentenceBuilding, WrittenForms) {
  NmeaSentence s;
  s.assign("$");
  // An unset value still writes its comma; leaving it out would shift the number of each field
  // that follows.
  s.append(NmeaFlag::Unset);
  s.append(NmeaFlag::Unset);
  EXPECT_EQ(s.sentenceText(), "$,,");

  struct Case {
    void (*write)(NmeaSentence&);
    std::string written;
  };
  // Reals get three decimals and no exponent, even at 1e20. The casts make enum values that have
  // no enumerator, 7 or "a" for example, and these are written as an empty field rather than as a
  // stray character. A time is written as six digits of local time, and a text is taken by its
  // length, so a zero byte inside it is kept.
  const std::vector<Case> cases = {
      {[](NmeaSentence& t) { t.append(0.9); }, ",0.900"},
      {[](NmeaSentence& t) { t.append(-2.0); }, ",-2.000"},
      {[](NmeaSentence& t) { t.append(1e20); }, ",100000000000000000000.000"},
      {[](NmeaSentence& t) { t.append(std::int32_t{-42}); }, ",-42"},
      {[](NmeaSentence& t) { t.append(NmeaFlag::Yes); }, ",A"},
      {[](NmeaSentence& t) { t.append(NmeaFlag::No); }, ",V"},
      {[](NmeaSentence& t) { t.append(static_cast<NmeaFlag>(7)); }, ","},
      {[](NmeaSentence& t) { t.append(LatHemisphere::South); }, ",S"},
      {[](NmeaSentence& t) { t.append(LonHemisphere::East); }, ",E"},
      {[](NmeaSentence& t) { t.append(LonHemisphere::Unset); }, ","},
      {[](NmeaSentence& t) { t.append(RadioMode::MorseKey); }, ",{"},
      {[](NmeaSentence& t) { t.append(static_cast<RadioMode>('a')); }, ","},
      {[](NmeaSentence& t) { t.append(TransducerKind::Volume); }, ",V"},
      {[](NmeaSentence& t) { t.append(static_cast<TransducerKind>('B')); }, ","},
      {[](NmeaSentence& t) { t.append(localTimeToday(7, 5, 3)); }, ",070503"},
      {[](NmeaSentence& t) { t.append(std::string_view("a\0b", 3)); }, ",a\0b"s},
  };
  for (const Case& c : cases) {
    // A new sentence for each case: append adds to the text that is there, and the expected
    // strings hold one field alone.
    NmeaSentence t;
    c.write(t);
    EXPECT_EQ(t.sentenceText(), c.written);
  }
}

TEST(NmeaSentenceBuilding, FinishOnEmptyTextAndTwice) {
  NmeaSentence empty;
  empty.finish();
  EXPECT_EQ(empty.sentenceText(), "*00\r\n");

  NmeaSentence twice = sentenceOf("$--HDT,123.400,T");
  twice.finish();
  twice.finish();
  // The second sum ends at the first star, so it gives 26 again. finish does not look for an
  // earlier one and adds a second ending, which makes calling it once the caller's duty.
  EXPECT_EQ(twice.sentenceText(), "$--HDT,123.400,T*26\r\n*26\r\n");
}

TEST(NmeaSentenceBuilding, AssignReplacesTheWholeText) {
  NmeaSentence a = sentenceOf("$A,1");
  NmeaSentence b = sentenceOf("$B,2,3");
  a.assign(b);
  EXPECT_EQ(a.sentenceText(), "$B,2,3");
  a.assign(std::string_view("$C\0D", 4));
  // The size is compared because the zero byte inside would end a comparison with a plain literal
  // early.
  EXPECT_EQ(a.sentenceText().size(), 4u);
}

}  // namespace
