/*
 * Checks the decoder from a line of text to its results: a line is set, tested for its frame,
 * matched to a message type by its address and decoded by that type's message object. Two kinds of
 * state are kept apart throughout: the last error and received type follow each framed line, while
 * parsed type, talker and description change on success only. Other tests cover the table of
 * message objects, its lookup under both checksum rules, and encoding back to text. Since one
 * decoder is meant to take line after line, several tests compare a used decoder with a fresh one.
 */
#include "nmea/nmea_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "nmea/nmea_message.h"
#include "nmea/satellite_messages.h"
#include "test_sentences.h"

namespace {

// Shared by the test of a plain decode and the one that expects the same text to survive a later
// failure.
const std::string kGgaDescription =
    "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
    "based upon a GPS fix, 8 satellites are in use.";

// A line and all result texts expected after decoding it. In the refused rows the received type is
// filled in, while the parsed type and the talker stay empty.
struct DecodeCase {
  std::string text;
  bool decoded;
  std::string lastError;
  std::string received;
  std::string parsed;
  std::string talkerCode;
  std::string talkerName;
};

TEST(NmeaDecoder, DecodesALineIntoItsResultTexts) {
  // The type is the last three characters of the address: "GPXYZ" gives "XYZ", the shorter "GP" is
  // taken whole, and "GPZDA" with its line end gives "A", CR, LF. An address that starts with "P"
  // is type "P" whatever follows. The talker is the two characters after "$", even where the
  // second is already the star, hence "P*".
  const DecodeCase cases[] = {
      {kGga, true, "No Error", "GGA", "GGA", "GP", "Global Positioning System (GPS)"},
      {"$PGRME,15.0,M,45.0,M,25.0,M*1C\r\n", true, "No Error", "P", "P", "PG", "Unknown - PG"},
      {"$HCHDG,101.1,,,7.1,W*3C\r\n", true, "No Error", "HDG", "HDG", "HC",
       "Heading - Magnetic Compass"},
      // Only the first of two sentences on one line counts; the second sits in the checksum
      // field behind the digits.
      {kGga.substr(0, kGga.size() - 2) + "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n", true,
       "No Error", "GGA", "GGA", "GP", "Global Positioning System (GPS)"},
      {"$GPXYZ,1,2*00\r\n", false, "XYZ is an unknown type of sentence", "XYZ", "", "", ""},
      {"$GP,1\r\n", false, "GP is an unknown type of sentence", "GP", "", "", ""},
      {"$,1\r\n", false, " is an unknown type of sentence", "", "", "", ""},
      // Without any separator the line end belongs to the address field.
      {"$GPZDA\r\n", false, "A\r\n is an unknown type of sentence", "A\r\n", "", "", ""},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46\r\n", false,
       "GGA, Invalid Checksum", "GGA", "", "", ""},
      {"$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E\r\n", false,
       "RMC, Missing Checksum", "RMC", "", "", ""},
      {"$gpgga,1\r\n", false, "gga is an unknown type of sentence", "gga", "", "", ""},
      {"$GNGOA,123519,4807.038,N,01131.000,E,W1*00\r\n", false, "GOA, Invalid Checksum", "GOA", "",
       "", ""},
      {framedSentence("GNGOF,123519,4807.038,N,01131.000,E,W1"), true, "No Error", "GOF", "GOF",
       "GN", "Unknown - GN"},
      {framedSentence("GPGOP,,,,,,"), true, "No Error", "GOP", "GOP", "GP",
       "Global Positioning System (GPS)"},
      {framedSentence("P"), true, "No Error", "P", "P", "P*", "Unknown - P*"},
  };
  for (const DecodeCase& c : cases) {
    // A new decoder for each line, since parsed type and talker would otherwise survive from an
    // earlier success and the empty texts could not be expected.
    NmeaDecoder decoder;
    EXPECT_EQ(decoder.setText(c.text).decode(), c.decoded) << c.text;
    EXPECT_EQ(decoder.lastError(), c.lastError) << c.text;
    EXPECT_EQ(decoder.receivedMnemonic(), c.received) << c.text;
    EXPECT_EQ(decoder.parsedMnemonic(), c.parsed) << c.text;
    EXPECT_EQ(decoder.talkerCode(), c.talkerCode) << c.text;
    EXPECT_EQ(decoder.talkerName(), c.talkerName) << c.text;
  }
}

TEST(NmeaDecoder, DescribesTheDecodedSentence) {
  NmeaDecoder decoder;
  ASSERT_TRUE(decoder.setText(kGga).decode());
  EXPECT_EQ(decoder.description(), kGgaDescription);
  ASSERT_TRUE(decoder.setText("$HCHDG,101.1,,,7.1,W*3C\r\n").decode());
  // HDG has no description of its own. The empty text must replace that of the GGA line, or the
  // description would no longer match the parsed type.
  EXPECT_EQ(decoder.description(), "");
}

TEST(NmeaDecoder, UnframedLinesChangeNothing) {
  // A frame needs "$" as the very first character and CR LF, in this order, as the last two. The
  // lines here each break one of these conditions or are too short to meet them.
  const std::string unframed[] = {
      kGga.substr(0, kGga.size() - 2),  // no line end
      kGga.substr(0, kGga.size() - 1),  // CR without LF
      " " + kGga,
      kGga.substr(0, kGga.size() - 2) + "\n\r",
      "",
      "$",
      "\r\n",
      "#GPGGA,1\r\n",
  };
  NmeaDecoder fresh;
  NmeaDecoder used;
  // One success and one failure leave different types behind, GGA as parsed and XYZ as received.
  // An unframed line that touched either state would therefore be noticed, while the fresh decoder
  // shows that it reports no error of its own.
  ASSERT_TRUE(used.setText(kGga).decode());
  EXPECT_FALSE(used.setText("$GPXYZ,1\r\n").decode());
  for (const std::string& text : unframed) {
    EXPECT_FALSE(fresh.setText(text).isFramed()) << text;
    EXPECT_FALSE(fresh.decode()) << text;
    EXPECT_EQ(fresh.lastError(), "") << text;
    EXPECT_EQ(fresh.receivedMnemonic(), "") << text;
    EXPECT_FALSE(used.setText(text).decode()) << text;
    EXPECT_EQ(used.lastError(), "XYZ is an unknown type of sentence") << text;
    EXPECT_EQ(used.receivedMnemonic(), "XYZ") << text;
    EXPECT_EQ(used.parsedMnemonic(), "GGA") << text;
  }
  // The shortest framed text: nothing between "$" and the line end.
  EXPECT_TRUE(fresh.setText("$\r\n").isFramed());
}

TEST(NmeaDecoder, TextIsTakenUpToItsFirstZeroByte) {
  NmeaDecoder decoder;
  // The length is given because a string built from a plain literal would stop at the zero byte
  // itself. 22 counts 12 characters up to the line end, the zero, "trailing" and the literal's
  // closing zero.
  const std::string withZero = std::string("$GPHDT,5,T\r\n\0trailing", 22);
  EXPECT_TRUE(decoder.setText(withZero).decode());
  EXPECT_EQ(decoder.description(), "Your true heading is   5.00 degrees.");
  // Cut at the zero byte, the text is "$GPHDT,5", which has lost its line end and so its frame.
  EXPECT_FALSE(decoder.setText(std::string("$GPHDT,5\0,T\r\n", 13)).isFramed());
}

TEST(NmeaDecoder, AFailureKeepsTheLastSuccess) {
  NmeaDecoder decoder;
  ASSERT_TRUE(decoder.setText(kGga).decode());
  EXPECT_FALSE(decoder.setText("$GPRMC,1,A*00\r\n").decode());
  // The "00" stands in field 3, but RMC looks in field 12, which does not exist here; so the
  // checksum is missing rather than invalid.
  EXPECT_EQ(decoder.lastError(), "RMC, Missing Checksum");
  EXPECT_EQ(decoder.receivedMnemonic(), "RMC");
  EXPECT_EQ(decoder.parsedMnemonic(), "GGA");
  EXPECT_EQ(decoder.talkerCode(), "GP");
  EXPECT_EQ(decoder.description(), kGgaDescription);
  // Encoding works from the message object of the last success, not from the line set last. The
  // two empty fields at the end of the GGA line come back as 0.000 and 0, and the checksum is
  // computed anew.
  EXPECT_EQ(decoder.encodeParsed(),
            "$--GGA,123519,4807.04,N,01131.00,E,1,8,0.900,545.400,M,46.900,M,0.000,0*71\r\n");
}

// A decoder made after another one was destroyed takes over its storage: nothing of the old
// decoder's line, results or message objects may show.
TEST(NmeaDecoder, ADecoderMadeAfterAnotherStartsEmpty) {
  {
    // The inner block ends this decoder's life before the next one is made. It gets a success,
    // filled GSV records and a failure first, so that line, results and message objects all hold
    // something that could show through.
    NmeaDecoder used;
    ASSERT_TRUE(used.setText(kGga).decode());
    ASSERT_TRUE(
        used.setText("$GPGSV,3,1,09,01,10,158,45,03,72,164,42,11,24,279,,14,30,119,47*7A\r\n")
            .decode());
    EXPECT_FALSE(used.setText("$GPXYZ,1*00\r\n").decode());
  }
  NmeaDecoder decoder;
  EXPECT_FALSE(decoder.isFramed());
  EXPECT_FALSE(decoder.decode());
  for (const std::string* text :
       {&decoder.lastError(), &decoder.parsedMnemonic(), &decoder.receivedMnemonic(),
        &decoder.description(), &decoder.talkerCode(), &decoder.talkerName()}) {
    EXPECT_EQ(*text, "");
  }
  EXPECT_EQ(decoder.encodeParsed(), "");
  // Looked at directly because encoding a GSV message writes the address alone; the comparison of
  // encoded texts below could not see leftover satellites.
  EXPECT_EQ(static_cast<GsvMessage*>(decoder.find("GSV"))->satellites[0], SatelliteInView());
  NmeaDecoder fresh;  // made without a block to take over
  for (NmeaMessage* message : decoder.messages()) {
    NmeaSentence written;
    NmeaSentence expected;
    message->encode(written);
    fresh.find(message->mnemonic)->encode(expected);
    EXPECT_EQ(written.text(), expected.text()) << message->mnemonic;
    EXPECT_EQ(message->errorText, "") << message->mnemonic;
    // Were the storage reused without setting the owner again, the messages could still point to
    // the destroyed decoder.
    EXPECT_EQ(message->owner, &decoder) << message->mnemonic;
  }
}

TEST(NmeaDecoder, TableHoldsEveryTypeOnceInByteOrder) {
  NmeaDecoder decoder;
  const auto table = decoder.messages();
  ASSERT_EQ(table.size(), 84u);
  // A set of addresses, so two table entries that share one message object would make it smaller
  // than the table.
  std::set<const NmeaMessage*> objects(table.begin(), table.end());
  EXPECT_EQ(objects.size(), 84u);
  EXPECT_EQ(table.front()->mnemonic, "AAM");
  EXPECT_EQ(table.back()->mnemonic, "ZZU");
  for (std::size_t i = 1; i < table.size(); ++i) {
    // Strictly less, so this rules out duplicate types as well as a wrong order.
    EXPECT_LT(table[i - 1]->mnemonic, table[i]->mnemonic);
  }
  const auto proprietary = std::ranges::find(table, std::string("P"), &NmeaMessage::mnemonic);
  ASSERT_NE(proprietary, table.end());
  EXPECT_EQ((*(proprietary - 1))->mnemonic, "OSD");
  EXPECT_EQ((*(proprietary + 1))->mnemonic, "RMA");
  for (NmeaMessage* message : table) {
    EXPECT_EQ(decoder.find(message->mnemonic), message);
    EXPECT_EQ(message->owner, &decoder);
  }
  // Types before the first entry, between entries and after the last, a wrong case, and a
  // beginning or an extension of a known type: a lookup has to compare the whole name.
  for (const std::string_view absent :
       {"", "AAA", "AAN", "GGB", "OZZ", "PA", "ZZZ", "ZZV", "aam", "GG", "GGAA", "\0\0P"}) {
    EXPECT_EQ(decoder.find(absent), nullptr) << absent;
  }
  // The explicit length keeps the zero byte in the view, which makes it a different name from "P".
  EXPECT_EQ(decoder.find(std::string_view("P\0", 2)), nullptr);
}

// The later types have rows of their own, marked: the original rule does not know them, and
// none hides a type of the catalogue.
TEST(NmeaDecoder, LaterTypesAreKnownUnderTheLastStarRuleOnly) {
  NmeaDecoder original;
  NmeaDecoder modern(ChecksumRule::AtLastStar);
  for (const char* mnemonic :
       {"DBS", "DTM", "GBS", "GNS", "GRS", "GST", "MDA", "MWD", "THS", "TXT", "VWR", "VWT"}) {
    EXPECT_EQ(original.find(mnemonic), nullptr) << mnemonic;
    const NmeaMessage* later = modern.find(mnemonic);
    ASSERT_NE(later, nullptr) << mnemonic;
    EXPECT_EQ(later->mnemonic, mnemonic);
  }
  // The other direction: the last-"*" rule adds types but must still find each one that the
  // default rule knows.
  for (const NmeaMessage* message : original.messages()) {
    const NmeaMessage* same = modern.find(message->mnemonic);
    ASSERT_NE(same, nullptr) << message->mnemonic;
    EXPECT_EQ(same->mnemonic, message->mnemonic);
  }
}

// Every type writes a sentence from its cleared values that the decoder takes back as the same
// type. A proprietary sentence needs an address that starts with "P".
TEST(NmeaDecoder, EveryTypeDecodesWhatItEncodes) {
  NmeaDecoder decoder;
  NmeaDecoder reader;
  for (NmeaMessage* message : decoder.messages()) {
    // With the talker "GP" the proprietary address would start with "G" and would not be
    // recognised as type "P", so its talker is left empty.
    message->talker = message->mnemonic == "P" ? "" : "GP";
    NmeaSentence written;
    ASSERT_TRUE(message->encode(written));
    EXPECT_TRUE(reader.setText(written.text()).decode())
        << written.text() << " " << reader.lastError();
    EXPECT_EQ(reader.parsedMnemonic(), message->mnemonic) << written.text();
  }
}

// A reused decoder gives what a fresh one gives, line after line of the real captures.
TEST(NmeaDecoder, ReusedDecoderMatchesFreshOnesOverTheCorpus) {
  std::ifstream corpus(std::string(EZZ_CORPUS_DIR) + "/sentences.txt", std::ios::binary);
  ASSERT_TRUE(corpus) << EZZ_CORPUS_DIR;
  NmeaDecoder reused;
  int decoded = 0;
  for (std::string line; std::getline(corpus, line);) {
    // getline removes the line feed; without CR LF the line would have no frame and would not be
    // decoded at all.
    line += "\r\n";
    NmeaDecoder fresh;
    const bool ok = fresh.setText(line).decode();
    ASSERT_EQ(reused.setText(line).decode(), ok) << line;
    // After a failure the reused decoder still holds the description and message of its last
    // success, while the fresh one has none. The error text is all that can be compared.
    if (!ok) {
      EXPECT_EQ(reused.lastError(), fresh.lastError()) << line;
      continue;
    }
    ++decoded;
    EXPECT_EQ(reused.description(), fresh.description()) << line;
    EXPECT_EQ(reused.encodeParsed(), fresh.encodeParsed()) << line;
  }
  // Guards against a corpus that is empty or has no decodable line, for which the loop would pass
  // without comparing a description.
  EXPECT_GT(decoded, 0);
}

}  // namespace
