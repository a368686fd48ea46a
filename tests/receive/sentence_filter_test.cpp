// Which lines a filter expression lets through: one table of expressions and lines.
#include <gtest/gtest.h>

#include <string>

#include "receive/sentence_filter.h"

namespace {

const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string gnGga = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59";
const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07";
const std::string grme = "$PGRME,15.0,M,45.0,M,25.0,M*1C";
const std::string grmz = "$PGRMZ,93,f,3*21";
const std::string vdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const std::string description = "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North";

struct FilterCase {
  std::string expression;
  std::string line;
  bool shown;
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, ShowsTheLinesTheExpressionNames) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(SentenceFilter(c.expression).matches(c.line), c.shown)
      << "filter \"" << c.expression << "\" on " << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterTable,
    ::testing::Values(
        // Empty, or nothing but commas and blanks: everything.
        FilterCase{"", gga, true}, FilterCase{" , ,", description, true},
        // A type, of any talker, in either case; not a maker's sentence that ends like it.
        FilterCase{"GGA", gga, true}, FilterCase{"gga", gnGga, true}, FilterCase{"GGA", rmc, false},
        FilterCase{"RME", grme, false}, FilterCase{"GGA", description, false},
        // One talker.
        FilterCase{"GNGGA", gnGga, true}, FilterCase{"GNGGA", gga, false},
        // Proprietary: a maker and sentence, or a maker alone.
        FilterCase{"PGRME", grme, true}, FilterCase{"PGRME", grmz, false},
        FilterCase{"PGRM", grmz, true},
        // AIS.
        FilterCase{"VDM", vdm, true}, FilterCase{"VDO", vdm, false},
        // A list: any of them; blanks around a token do not count.
        FilterCase{"GGA, RMC", rmc, true}, FilterCase{"GGA,RMC", grme, false},
        // Excluding, alone (everything else) or beside an including token.
        FilterCase{"!GSV", gga, true}, FilterCase{"!GGA", gnGga, false},
        FilterCase{"GGA,!GNGGA", gga, true}, FilterCase{"GGA,!GNGGA", gnGga, false},
        FilterCase{"! GGA", gga, false},
        // Text: with a digit, a blank or punctuation, or quoted; anywhere, ignoring case.
        FilterCase{"4807", gga, true}, FilterCase{"4807", grme, false},
        FilterCase{"latitude 48", description, true}, FilterCase{"*1c", grme, true},
        FilterCase{"\"north\"", description, true}, FilterCase{"\"gga\"", description, false},
        FilterCase{"\"W,A\"", rmc, true}, FilterCase{"\"W,A\"", gga, false},
        FilterCase{"!\"e,1\"", gga, false}, FilterCase{"\"M,4", gga, true},
        // Letters only never search the text: "North" is an address token.
        FilterCase{"North", description, false}));

TEST(SentenceFilter, ReadsTokensAsTyped) {
  using Kind = SentenceFilter::Token::Kind;
  const SentenceFilter filter(" gga ,!pgrm, \"a, b\" ,,fix 3");
  const std::vector<SentenceFilter::Token> expected = {
      {Kind::Type, false, "GGA"},
      {Kind::AddressPrefix, true, "PGRM"},
      {Kind::Text, false, "a, b"},
      {Kind::Text, false, "fix 3"},
  };
  EXPECT_EQ(filter.tokens(), expected);
  EXPECT_TRUE(SentenceFilter(",,").showsEverything());
}

}  // namespace
