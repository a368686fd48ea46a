/*
 * Checks how a line's checksum is judged and the two primitives behind that judgement: the XOR
 * over a text and the test for an opening "$" or "!". Whole lines go through checksumVerdictOf as
 * parameterized cases, while the other tests call nmeaChecksum and isFramedLine directly on short
 * or generated texts.
 */
#include "nmea/checksum_verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "nmea/nmea_checksum.h"

namespace {

struct VerdictCase {
  const char* line;
  ChecksumVerdict verdict;
};

class ChecksumVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ChecksumVerdictTest, IsJudgedAtTheLastStar) {
  EXPECT_EQ(checksumVerdictOf(GetParam().line), GetParam().verdict) << GetParam().line;
}

// A line without a star is Missing. Once a star is there, a wrong value (1E for 1D), one digit, no
// digit or a non-hex digit is Invalid. Lower-case digits and a trailing CR LF do not change the
// verdict.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChecksumVerdictTest,
    ::testing::Values(
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*1D", ChecksumVerdict::Valid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*1d", ChecksumVerdict::Valid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n", ChecksumVerdict::Valid},
        VerdictCase{"$GPRMC,,V,,,,,,,,,,N*53", ChecksumVerdict::Valid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*1E", ChecksumVerdict::Invalid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*1", ChecksumVerdict::Invalid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*", ChecksumVerdict::Invalid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,*G1", ChecksumVerdict::Invalid},
        VerdictCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,", ChecksumVerdict::Missing},
        VerdictCase{"$", ChecksumVerdict::Missing},
        VerdictCase{"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26", ChecksumVerdict::Valid}));

// At every length around the word size and every offset of the bytes.
TEST(NmeaChecksum, IsTheXorOfEveryByte) {
  std::string bytes;
  // The step 37 is odd, so the 80 bytes all differ modulo 256. Many exceed 127, for example i = 4
  // gives 159, which is negative where char is signed.
  for (int i = 0; i < 80; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  for (std::size_t offset = 0; offset < 3; ++offset) {
    for (std::size_t length = 0; offset + length <= bytes.size(); ++length) {
      const std::string_view part = std::string_view(bytes).substr(offset, length);
      unsigned expected = 0;
      // Without the cast a negative char would be sign-extended and set bits above the low eight.
      for (const char c : part) expected ^= static_cast<unsigned char>(c);
      EXPECT_EQ(nmeaChecksum(part), expected) << offset << " " << length;
    }
  }
  EXPECT_EQ(nmeaChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 0x47);
}

TEST(FramedLine, StartsWithDollarOrBang) {
  EXPECT_TRUE(isFramedLine("$GPGGA"));
  EXPECT_TRUE(isFramedLine("!AIVDM"));
  EXPECT_FALSE(isFramedLine(" $GPGGA"));
  EXPECT_FALSE(isFramedLine(""));
}

}  // namespace
