/*
 * Checks ModernDecoder from a raw line to its results: verdict, error text, named fields, English
 * description and re-encoded sentence. For sentence types the older NmeaDecoder also knows, that
 * decoder's output serves as the reference. Most other cases compare with literal texts. Bodies
 * are written without a checksum and framed() adds it, so a changed body needs no new checksum by
 * hand. The talker name table is tested on its own at the end.
 */
#include "nmea/modern_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "nmea/modern_talker_names.h"
#include "nmea/nmea_decoder.h"

namespace {

// "$" + body + "*" + its checksum.
std::string framed(const std::string& body) {
  // The XOR of bytes stays at or below 255, so two hex digits and the closing zero fit in
  // digits[3]. A value of 5 is written as 05.
  unsigned checksum = 0;
  for (const char c : body) checksum ^= static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", checksum);
  return "$" + body + "*" + digits;
}

std::string fieldText(const ModernDecoder& decoder, std::string_view name) {
  for (const NamedField& field : decoder.fields()) {
    if (field.name == name) return std::string(field.text);
  }
  // A marker that differs from the empty string, so that a field not listed at all can be told
  // from one listed with an empty text.
  return "<absent>";
}

// What the older decoder made of a line. The strings are copies, so they outlive the decoder that
// produced them.
struct CatalogueResult {
  bool ok;
  std::string description;
  std::string encoded;
};

CatalogueResult catalogueDecode(const std::string& line) {
  NmeaDecoder decoder;
  // framed() adds no line end, so CR LF is appended here before the older decoder gets the line.
  const bool ok = decoder.setText(line + "\r\n").decode();
  return {ok, decoder.description(), decoder.encodeParsed()};
}

// A catalogue type with the fields later editions added decodes to the same values as without
// them, and the added fields are listed by name.
struct ExtendedCase {
  std::string older;  // body as the catalogue knows it
  std::string added;  // the trailing fields of a later edition, with their leading commas
  std::string field;
  std::string value;
};

TEST(ModernDecoder, CatalogueTypesDecodeAlikeWithTheirAddedFields) {
  const ExtendedCase cases[] = {
      {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", ",A,S",
       "navigationalStatus", "S"},
      {"GPGLL,4916.45,N,12311.12,W,225444,A", ",D", "modeIndicator", "D"},
      {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", ",A", "modeIndicator", "A"},
      {"GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V", ",A", "modeIndicator",
       "A"},
      {"GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M", ",A", "modeIndicator", "A"},
      {"GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004", ",D", "modeIndicator", "D"},
      {"GPXTE,A,A,0.67,L,N", ",A", "modeIndicator", "A"},
      {"GNGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", ",1", "systemId", "1"},
      {"SDDPT,12.5,0.5", ",100", "maximumRange", "100"},
      {"VWVLW,1234.5,N,12.3,N", ",2345.6,N,23.4,N", "groundDistanceSinceReset", "23.4"},
  };
  // The older body goes through the catalogue for the reference values, then the longer body goes
  // through the modern decoder. The encoded sentences must be equal, so the added fields may not
  // appear in what encodeParsed writes.
  for (const ExtendedCase& c : cases) {
    const CatalogueResult older = catalogueDecode(framed(c.older));
    ASSERT_TRUE(older.ok) << c.older;
    ModernDecoder decoder;
    ASSERT_TRUE(decoder.decode(framed(c.older + c.added)))
        << c.older << ": " << decoder.lastError();
    // The checksum was computed over the longer body, so Valid shows that the added fields were
    // included in the sum.
    EXPECT_EQ(decoder.verdict(), ChecksumVerdict::Valid);
    EXPECT_EQ(decoder.encodeParsed(), older.encoded) << c.older;
    // The modern description of GSA uses the system ID: with ID 1 the satellite list ends in "of
    // GPS". It is therefore not compared with the catalogue's text.
    if (c.field != "systemId") {
      EXPECT_EQ(decoder.description(), older.description) << c.older;
    }
    EXPECT_EQ(fieldText(decoder, c.field), c.value) << c.older;
    // Without them, nothing (and not the checksum) is read as an added field.
    ASSERT_TRUE(decoder.decode(framed(c.older)));
    EXPECT_EQ(fieldText(decoder, c.field), "<absent>") << c.older;
  }
}

TEST(ModernDecoder, TheCatalogueRefusesWhatModernDecodingTakes) {
  // The reason modern decoding exists: the catalogue looks for the checksum at a fixed field.
  EXPECT_FALSE(catalogueDecode(framed("GPRMC,1,A,4807.038,N,01131.000,E,1,2,230394,,,A")).ok);
  EXPECT_FALSE(catalogueDecode(framed("GPGNS,1,4807.038,N,01131.000,E,AN,8,1,2,3,,")).ok);
}

// Result, verdict and error are expected separately because they vary independently: a line with a
// Valid checksum can still be refused for its type, and a line with a Missing one can be accepted.
struct ModernVerdictCase {
  std::string line;
  bool ok;
  ChecksumVerdict verdict;
  std::string error;
};

TEST(ModernDecoder, JudgesTheChecksumAtTheLastStar) {
  const std::string gga = framed("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // Cuts the star and the two digits, "*47", but keeps the "$", so the cases can attach their own
  // endings.
  const std::string body = gga.substr(0, gga.size() - 3);
  // The checksum of this body is 2E, so its last character is a letter and lowering it to 2e makes
  // a real difference.
  std::string lowerCase = framed("GPHDT,5,T");
  lowerCase.back() = static_cast<char>(std::tolower(lowerCase.back()));
  // A missing checksum is accepted, while a star followed by wrong, too few or non-hex digits is
  // refused. The error names the sentence type without its talker, GGA for GPGGA.
  const ModernVerdictCase cases[] = {
      {gga, true, ChecksumVerdict::Valid, "No Error"},
      {gga + "\r\n", true, ChecksumVerdict::Valid, "No Error"},
      {body, true, ChecksumVerdict::Missing, "No Error"},
      {body + "*00", false, ChecksumVerdict::Invalid, "GGA, Invalid Checksum"},
      {body + "*4", false, ChecksumVerdict::Invalid, "GGA, Invalid Checksum"},
      {body + "*", false, ChecksumVerdict::Invalid, "GGA, Invalid Checksum"},
      {body + "*G7", false, ChecksumVerdict::Invalid, "GGA, Invalid Checksum"},
      {"$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E", true,
       ChecksumVerdict::Missing, "No Error"},
      {framed("GPXYZ,1,2"), false, ChecksumVerdict::Valid, "XYZ is an unknown type of sentence"},
      {framed("AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0"), false, ChecksumVerdict::Valid,
       "VDM is an unknown type of sentence"},
      {lowerCase, true, ChecksumVerdict::Valid, "No Error"},
      // A star inside the text: the checksum is the one after the last star.
      {framed("GPTXT,01,01,02,a*b"), true, ChecksumVerdict::Valid, "No Error"},
  };
  for (const ModernVerdictCase& c : cases) {
    // A fresh decoder for each case, so no verdict or error of an earlier line can pass for this
    // one's.
    ModernDecoder decoder;
    EXPECT_EQ(decoder.decode(c.line), c.ok) << c.line;
    EXPECT_EQ(decoder.verdict(), c.verdict) << c.line;
    EXPECT_EQ(decoder.lastError(), c.error) << c.line;
  }
}

TEST(ModernDecoder, AnUnframedLineIsNoSentence) {
  ModernDecoder decoder;
  // The last text needs its length of 11 because it starts with a zero byte. Built from the
  // pointer alone it would be empty and repeat the first case.
  for (const std::string& line : {std::string(), std::string("GPGGA,1"), std::string("\r\n"),
                                  std::string("\0$GPHDT,5,T", 11)}) {
    EXPECT_FALSE(decoder.decode(line));
    // The empty error sets these lines apart from framed ones that are refused, which carry a
    // message such as "GGA, Invalid Checksum".
    EXPECT_EQ(decoder.lastError(), "");
  }
}

struct DescriptionCase {
  std::string body;
  std::string description;
};

TEST(ModernDecoder, DescribesTheLaterTypesInPlainEnglish) {
  // The expected texts give times in UTC, so the zone is fixed first, and tzset makes the C
  // library read the variable. The setting holds for the whole process, also for tests that run
  // later.
  setenv("TZ", "UTC", 1);
  tzset();
  // Modes in GNS are read letter by letter, one per system: ANR means GPS autonomous, GLONASS no
  // fix and Galileo RTK. Empty numbers are described as 0 and empty hemispheres as South and West,
  // as the second case shows. Empty residuals and satellite slots are left out of their lists.
  const DescriptionCase cases[] = {
      {"GNGNS,123519,4807.038,N,01131.000,E,ANR,08,0.9,545.4,46.9,,,S",
       "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
       "based upon a GNSS fix (GPS autonomous, GLONASS no fix, Galileo RTK), 8 satellites are in "
       "use."},
      {"GPGNS,123519,,,,,NN,00,,,,,,V",
       "At 12:35.19 PM UTC, you were at Latitude 0  0.00000 South, Longitude 0  0.00000 West, a "
       "GNSS fix was not available, 0 satellites are in use."},
      {"GPGST,123519,1.1,1.5,0.9,45.0,1.2,0.8,2.1",
       "At 12:35.19 PM UTC, the position errors (one standard deviation) are 1.20 m in latitude, "
       "0.80 m in longitude and 2.10 m in altitude; the error ellipse is 1.50 m by 0.90 m, "
       "oriented 45.00 degrees from true north."},
      {"GPGBS,123519,1.2,0.8,2.1,07,,,,1,1",
       "At 12:35.19 PM UTC, the expected errors are 1.20 m in latitude, 0.80 m in longitude and "
       "2.10 m in altitude; the most likely failed satellite is 7."},
      {"GPGRS,123519,0,-0.5,1.2,0.3,,,,,,,,,,1,1",
       "At 12:35.19 PM UTC, the range residuals of the satellites used are -0.5, 1.2, 0.3 "
       "metres."},
      {"GPDTM,W84,,0.0,N,0.0,E,0.0,W84",
       "Positions are given in datum W84, offset 0.0000 minutes N, 0.0000 minutes E and 0.00 m "
       "in altitude from datum W84."},
      {"GPTXT,01,01,02,ANTENNA OK", "ANTENNA OK"},
      {"GPTHS,123.45,V", "Your true heading is 123.45 degrees. However, this data is not valid."},
      {"GNGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1,1",
       "A three-dimensional fix, selected automatically, from satellites 4, 5, 9, 12, 24 of GPS; "
       "dilution of precision 2.50 (horizontal 1.30, vertical 2.10)."},
      // The signal ID after the last satellite is no satellite.
      {"GPGSV,3,3,09,05,10,200,30,1", "Message 3 of 3: 9 satellites are in view, signal 1."},
      {"GPGSV,3,1,09,05,10,200,30,06,11,201,31,07,12,202,32,08,13,203,33",
       "Message 1 of 3: 9 satellites are in view."},
      // Mode "N" or status "V" say that the data is not valid; a navigational status "V" only
      // says that the device has none to give.
      {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,N",
       "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
       "making 22.400000 knots, track made good 84.400000 degrees true. However, this data is not "
       "valid."},
      {"GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
       "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
       "making 22.400000 knots, track made good 84.400000 degrees true. However, this data is not "
       "valid."},
      {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V",
       "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
       "making 22.400000 knots, track made good 84.400000 degrees true."},
      {"GPGLL,4916.45,N,12311.12,W,225444,V,N",
       "At 10:54.44 PM UTC, you were at Latitude 49 16.45000 North, Longitude 123 11.12000 West. "
       "However, this data is not valid."},
  };
  for (const DescriptionCase& c : cases) {
    ModernDecoder decoder;
    ASSERT_TRUE(decoder.decode(framed(c.body))) << c.body << ": " << decoder.lastError();
    EXPECT_EQ(decoder.description(), c.description) << c.body;
  }
}

TEST(ModernDecoder, ListsTheLaterTypesFieldsByNameWithTheirValues) {
  ModernDecoder decoder;
  ASSERT_TRUE(decoder.decode(framed("GNGNS,123519,4807.038,S,01131.000,W,AA,08,0.9,,46.9,,,")));
  std::map<std::string, NamedField> byName;
  // The keys are copied into strings. The fields are read from the map before the decoder gets its
  // next line, which replaces them.
  for (const NamedField& field : decoder.fields()) byName[std::string(field.name)] = field;
  // 4807.038 means 48 degrees and 7.038 minutes, so 48 + 7.038 / 60 = 48.1173, and S makes it
  // negative. West does the same for the longitude.
  EXPECT_NEAR(byName["latitude"].number, -(48 + 7.038 / 60), 1e-9);
  EXPECT_NEAR(byName["longitude"].number, -(11 + 31.0 / 60), 1e-9);
  EXPECT_TRUE(byName["latitude"].present);
  EXPECT_EQ(byName["satellitesInUse"].number, 8);
  EXPECT_EQ(byName["horizontalDilution"].number, 0.9);
  // An empty field is still listed, only marked as not present. The encoded sentence below
  // nevertheless writes its value as 0.000.
  EXPECT_FALSE(byName["altitude"].present);
  EXPECT_EQ(byName["utc"].text, "123519");
  // Encoding writes the parsed values and not the original text: the talker becomes "--", 08
  // becomes 8, and 4807.038 is rounded to 4807.04. Empty text fields stay empty, and the checksum
  // belongs to the rewritten body.
  EXPECT_EQ(decoder.encodeParsed(),
            "$--GNS,123519,4807.04,S,01131.00,W,AA,8,0.900,0.000,46.900,0.000,,*48\r\n");
  // The name comes from the GN of the line that was read, although encodeParsed does not write
  // that talker.
  EXPECT_EQ(decoder.talkerName(), "Global Navigation Satellite System (GNSS)");

  // The next line's fields replace them; a refused line lists none.
  ASSERT_FALSE(decoder.decode(framed("GPXYZ,1")));
  EXPECT_TRUE(decoder.fields().empty());
}

TEST(ModernDecoder, MalformedSentencesAreDecodedOrRefusedNeverMisread) {
  std::string many = "GPGGA,123519";
  // Brings the body to 201 data fields, far more than a GGA sentence has.
  for (int i = 0; i < 200; ++i) many += ",9";
  // Covers too many fields, letters in place of numbers, a GSV that announces 200 satellites,
  // bodies without any field, an address of one letter and lines that end right after the frame
  // character.
  const std::string lines[] = {
      framed(many),
      framed("GPGGA,x,y,z,w,v,u,t,s,r,q"),
      framed("GPGSV,a,b,c,d"),
      framed("GPGSV,1,1,200" + std::string(400, ',')),
      framed("GNGNS"),
      framed("GPRMC"),
      framed("GPGST,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"),
      framed("P"),
      "$*00",
      "$",
      "!",
      "$GPGGA,1*4",
  };
  for (const std::string& line : lines) {
    ModernDecoder decoder;
    // The result is ignored because either outcome is allowed here. What counts is that an error
    // text is set, which is "No Error" after success.
    decoder.decode(line);
    EXPECT_FALSE(decoder.lastError().empty()) << line;
    // Called after refused lines too: encoding has to cope with whatever state such a line leaves
    // behind.
    decoder.encodeParsed();
  }
  ModernDecoder decoder;
  // Surplus fields alone are no reason to refuse a sentence.
  ASSERT_TRUE(decoder.decode(framed(many)));
  EXPECT_EQ(decoder.parsedMnemonic(), "GGA");
}

TEST(ModernTalkerNames, NameTodaysSystemsAndKeepTheCataloguesNames) {
  // GB and BD share one name. GN has a name here although the older talker table calls it unknown,
  // and a code in neither form, such as QQ, gets "Unknown - " and the code.
  const std::pair<std::string, std::string> cases[] = {
      {"GN", "Global Navigation Satellite System (GNSS)"},
      {"GA", "Galileo Positioning System"},
      {"GB", "BeiDou Navigation Satellite System (BDS)"},
      {"BD", "BeiDou Navigation Satellite System (BDS)"},
      {"GQ", "Quasi-Zenith Satellite System (QZSS)"},
      {"GI", "NavIC (IRNSS)"},
      {"GL", "GLONASS"},
      {"AI", "Mobile Class A or B AIS Station"},
      {"GP", "Global Positioning System (GPS)"},
      {"EC", "Electronic Chart Display & Information System (ECDIS)"},
      {"QQ", "Unknown - QQ"},
  };
  for (const auto& [code, name] : cases) {
    std::string out;
    assignModernTalkerName(out, code);
    EXPECT_EQ(out, name) << code;
  }
}

}  // namespace
