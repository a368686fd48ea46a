/*
 * Checks that a sentence can be given the current time and date while the rest of it stays the
 * same. Each table row goes first through sentenceTimeOfDay, which reads the old time, and then
 * through restampSentence with one fixed moment, so the results are exact. Rows that must not
 * change leave the expected text empty and are compared with their input as a whole.
 */
#include <gtest/gtest.h>

#include "nmea/checksum_verdict.h"
#include "transmit/sentence_time_fields.h"

namespace {

using namespace std::chrono;

// 2031-02-03 04:05:06.789 UTC
const RestampTime kNow = RestampTime{sys_days{year{2031} / 2 / 3}} + 4h + 5min + 6s + 789ms;

struct RestampCase {
  const char* name;
  std::string line;
  std::string expected;  // before the checksum; empty when the line must stay as it is
  // Seconds since midnight read from the original line, or nullopt when its time field is absent,
  // empty or malformed.
  std::optional<double> timeOfDay;
};

class Restamp : public testing::TestWithParam<RestampCase> {};

// The output is checked in three parts: the text before the star, the recomputed checksum, and
// whatever follows it. Adding 3 to the star's position skips the star and two hex digits, which
// leaves the line end to compare.
TEST_P(Restamp, RewritesTimeAndDateAndTheChecksumOnly) {
  const auto& param = GetParam();
  EXPECT_EQ(sentenceTimeOfDay(param.line), param.timeOfDay);
  const std::string out = restampSentence(param.line, kNow);
  if (param.expected.empty()) {
    EXPECT_EQ(out, param.line);
    return;
  }
  EXPECT_EQ(out.substr(0, out.find('*')), param.expected);
  EXPECT_EQ(checksumVerdictOf(out), ChecksumVerdict::Valid) << out;
  EXPECT_EQ(out.substr(out.find('*') + 3), param.line.substr(param.line.find('*') + 3));
}

// The number of decimals follows the input, and extra digits are cut, not rounded: 6.789 s becomes
// 06 with none, 06.78 with two and 06.789 with three. RMC takes the date as 030231 in one field,
// while ZDA takes day, month and four-digit year in separate fields.
INSTANTIATE_TEST_SUITE_P(
    Sentences, Restamp,
    testing::Values(
        RestampCase{"Rmc",
                    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
                    "$GPRMC,040506,A,4807.038,N,01131.000,E,022.4,084.4,030231,003.1,W",
                    12 * 3600 + 35 * 60 + 19.0},
        RestampCase{"GgaKeepsItsDecimals",
                    "$GNGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n",
                    "$GNGGA,040506.78,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                    12 * 3600 + 35 * 60 + 19.5},
        RestampCase{"GllTimeIsField5", "$GPGLL,4916.45,N,12311.12,W,225444.000,A*1D\r\n",
                    "$GPGLL,4916.45,N,12311.12,W,040506.789,A", 22 * 3600 + 54 * 60 + 44.0},
        RestampCase{"ZdaDateInThreeFields", "$GPZDA,201530.00,04,07,2002,00,00*60\r\n",
                    "$GPZDA,040506.78,03,02,2031,00,00", 20 * 3600 + 15 * 60 + 30.0},
        RestampCase{"GnsLowerCaseChecksum",
                    "$GPGNS,014035.00,4332.69262,S,17235.48549,E,RR,"
                    "13,0.9,25.63,11.24,,*5b\n",
                    "$GPGNS,040506.78,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,",
                    1 * 3600 + 40 * 60 + 35.0},
        RestampCase{"EmptyTimeStaysEmpty", "$GPRMC,,V,,,,,,,,,,N*53\r\n", "", std::nullopt},
        RestampCase{"OtherTypesUnchanged", "$GPGSV,1,1,01,01,40,083,46*40\r\n", "", std::nullopt},
        RestampCase{"ProprietaryUnchanged", "$PGRMZ,246,f,3*1B\r\n", "", std::nullopt},
        RestampCase{"MalformedTimeIsNoTime", "$GPGGA,12x519,,,,,0,,,,,,,,*47\n", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A sentence that came without a checksum still gets its new time, but no star is appended.
TEST(RestampTest, WithoutChecksumNoneIsAdded) {
  EXPECT_EQ(restampSentence("$GPGGA,123519,,,,,0,,,,,,,,\n", kNow),
            "$GPGGA,040506,,,,,0,,,,,,,,\n");
}

}  // namespace
