/*
 * Checks the lookups that turn codes into names: talker codes, manufacturer codes and the address
 * field of proprietary sentences. ManufacturerDirectory has state that matters to the order of
 * calls: a lookup in an empty directory first loads the built-in table, while entries added
 * beforehand prevent that. ProprietaryMessage takes a parsed NmeaSentence and fills in both the
 * manufacturer's code and its name.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "nmea/manufacturer_directory.h"
#include "nmea/manufacturer_table.h"
#include "nmea/nmea_sentence.h"
#include "nmea/proprietary_message.h"
#include "nmea/talker_names.h"

namespace {

struct NameCase {
  std::string code;
  std::string name;
};

TEST(TalkerNames, NamesKnownIdentifiersAndMarksOthersUnknown) {
  // Case and order of the letters count, so "gp" and "PG" are unknown. A code that is too short is
  // repeated as it stands after "Unknown - ".
  const NameCase cases[] = {
      {"GP", "Global Positioning System (GPS)"},
      {"AG", "Autopilot - General"},
      {"ZV", "Timekeeper - Radio Update, WWV or WWVH"},
      {"CC", "Commputer - Programmed Calculator (outdated)"},
      {"HC", "Heading - Magnetic Compass"},
      {"GPS", "Global Positioning System (GPS)"},  // only the first two characters count
      {"gp", "Unknown - gp"},
      {"Gp", "Unknown - Gp"},
      {"PG", "Unknown - PG"},
      {"GN", "Unknown - GN"},
      {"02", "Unknown - 02"},
      {"G", "Unknown - G"},
      {"", "Unknown - "},
      {"A", "Unknown - A"},
      {"ZZ", "Unknown - ZZ"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(talkerNameOf(code), name) << code;
}

TEST(TalkerNames, CodeIsTheTwoCharactersAfterTheDollar) {
  // Both characters must be there and the "$" must come first: "$G" and " $GPGGA" give an empty
  // code.
  const NameCase cases[] = {
      {"$GPGGA,1", "GP"}, {"$GP", "GP"}, {"$PGRMZ", "PG"}, {"$G", ""},
      {"$", ""},          {"", ""},      {"GPGGA", ""},    {" $GPGGA", ""},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(talkerCodeOf(text), code) << text;
}

TEST(ManufacturerDirectory, FillsAtFirstLookup) {
  ManufacturerDirectory directory;
  EXPECT_EQ(directory.size(), 0u);
  EXPECT_EQ(directory.lookup("GRM"), "Garmin Corporation");
  EXPECT_EQ(directory.size(), 334u);
  EXPECT_EQ(directory.lookup("AAR"), "Asian American Resources");
  EXPECT_EQ(directory.size(), 334u);
}

TEST(ManufacturerDirectory, FindsEveryCodeOfTheTableAndTheLaterOfTheDuplicate) {
  std::map<std::string, std::string> lastNameOf;
  for (const ManufacturerRow& row : builtInManufacturerRows()) {
    // Assignment overwrites, so of two rows with one code the later name stays. That is why the
    // 334 rows leave 333 entries.
    lastNameOf[std::string(row.code)] = std::string(row.name);
  }
  EXPECT_EQ(lastNameOf.size(), 333u);  // SRS stands twice
  const ManufacturerDirectory& directory = builtInManufacturers();
  for (const auto& [code, name] : lastNameOf) EXPECT_EQ(directory.nameOf(code), name) << code;
  EXPECT_EQ(directory.nameOf("SRS"), "Shipmate, Rauff & Sorensen, A/S");
}

TEST(ManufacturerDirectory, UnknownCodesGiveAnEmptyName) {
  ManufacturerDirectory directory;
  // Near misses: codes that are too short or too long, lower case, and neighbours of real codes,
  // such as AAQ beside AAR and YAT beside YAS.
  for (const char* code : {"AAA", "ZZZ", "", "GR", "GRMZ", "grm", "AAQ", "YAT"}) {
    EXPECT_EQ(directory.lookup(code), "") << code;
  }
}

TEST(ManufacturerDirectory, AddedEntriesAreSortedAndEqualCodesKeepTheirOrder) {
  ManufacturerDirectory directory;
  directory.add("XYZ", "last");
  directory.add("ABC", "first ABC");
  directory.add("ABC", "second ABC");
  // The entries were added out of order, so they are sorted before the lookups. Equal codes must
  // not change places, or "first ABC" could be found.
  directory.sort();
  EXPECT_EQ(directory.lookup("XYZ"), "last");
  EXPECT_EQ(directory.lookup("ABC"), "second ABC");
  EXPECT_EQ(directory.lookup("GRM"), "");  // not empty, so not filled
  // Empties the directory, so the next lookup loads the built-in table again.
  directory.clear();
  EXPECT_EQ(directory.size(), 0u);
  EXPECT_EQ(directory.lookup("GRM"), "Garmin Corporation");
}

TEST(ProprietaryMessage, NamesTheManufacturerOfTheAddressField) {
  struct ProprietaryCase {
    std::string text;
    std::string code;
    std::string name;
  };
  // The code is up to three characters after "$P": GRM from $PGRMZ, only A from $PA. An unknown or
  // empty code still decodes, with an empty name.
  const ProprietaryCase cases[] = {
      {"$PGRMZ,93,f,3*21\r\n", "GRM", "Garmin Corporation"},
      {"$PGRMZ,93,f,3*00\r\n", "GRM", "Garmin Corporation"},  // no checksum test
      {"$PXYZA,1\r\n", "XYZ", ""},
      {"$PSRS,1\r\n", "SRS", "Shipmate, Rauff & Sorensen, A/S"},
      {"$PYAS\r\n", "YAS", "Yaesu Electronics"},  // the line end is in the address field
      {"$PA,1\r\n", "A", ""},
      {"$P,1\r\n", "", ""},
      {"$Pgrm,1\r\n", "grm", ""},
  };
  // One message serves all cases, so each decode must replace the previous values. The checks
  // after the loop work on the last case, $Pgrm.
  ProprietaryMessage message;
  for (const ProprietaryCase& c : cases) {
    NmeaSentence sentence;
    sentence.assign(c.text);
    ASSERT_TRUE(message.decode(sentence)) << c.text;
    EXPECT_EQ(message.sentenceText, c.text);
    EXPECT_EQ(message.manufacturerCode, c.code) << c.text;
    EXPECT_EQ(message.manufacturerName, c.name) << c.text;
  }
  EXPECT_EQ(message.describe(), "");
  NmeaSentence written;
  message.talker = "GP";
  message.encode(written);
  // The whole original text, its "$" and CR LF included, becomes the one field after the address
  // GPP. The checksum 7A is the XOR of "GPP,$Pgrm,1" and leaves out the CR LF before the star.
  EXPECT_EQ(written.text(), "$GPP,$Pgrm,1\r\n*7A\r\n");
  message.clear();
  EXPECT_EQ(message.manufacturerCode, "");
  EXPECT_EQ(message.sentenceText, "");
}

}  // namespace
