// XDR, SFI, LCD, GLC, DCN, OLN, RSD and ALM: repeated records and coded fields.
#include <gtest/gtest.h>

#include <string>

#include "nmea/nmea_sentence.h"
#include "nmea/record_messages.h"
#include "test_sentences.h"

namespace {

// Readings come in groups of four fields: kind, value, unit and name. Decoding stops at the first
// group whose value is empty, so the second case yields one reading although a complete third
// group follows. A sentence without groups still decodes, to an empty list.
TEST(Xdr, ReadsGroupsUpToTheFirstWithoutMeasurement) {
  struct XdrCase {
    std::string text;
    std::size_t readings;
  };
  const XdrCase cases[] = {
      {framedSentence("IIXDR,C,19.5,C,TEMP,P,1.02,B,BARO"), 2},
      {framedSentence("IIXDR,C,19.5,C,TEMP,P,,B,BARO,C,20,C,T2"), 1},
      {framedSentence("IIXDR"), 0},
      {framedSentence("IIXDR,C,,C,TEMP"), 0},
      {"$IIXDR,C,19.5,C,TEMP*00\r\n", 1},  // no checksum test
      {unsummedSentence("IIXDR,A,-3.5,D,PTCH"), 1},
  };
  // The message is reused across the cases, so a count that falls from 2 to 1 to 0 also shows that
  // decode() replaces the old readings instead of adding to them.
  XdrMessage xdr;
  for (const XdrCase& c : cases) {
    ASSERT_TRUE(xdr.decode(sentenceOf(c.text))) << c.text;
    EXPECT_EQ(xdr.readings.size(), c.readings) << c.text;
  }
  ASSERT_TRUE(xdr.decode(sentenceOf(framedSentence("IIXDR,C,19.5,C,TEMP,P,1.02,B,BARO"))));
  EXPECT_EQ(xdr.readings[0],
            (TransducerReading{{}, TransducerKind::Temperature, 19.5, "C", "TEMP"}));
  EXPECT_EQ(xdr.readings[1], (TransducerReading{{}, TransducerKind::Pressure, 1.02, "B", "BARO"}));
  EXPECT_EQ(encoded(xdr), framedSentence("--XDR,C,19.500,C,TEMP,P,1.020,B,BARO"));
  // X is not kept as a kind, but it does not end the reading either: the group is written back
  // with an empty kind field, and its value, unit and name survive.
  ASSERT_TRUE(xdr.decode(sentenceOf(framedSentence("IIXDR,X,7,U,N1"))));
  EXPECT_EQ(encoded(xdr), framedSentence("--XDR,,7.000,U,N1"));
  xdr.clear();
  EXPECT_EQ(encoded(xdr), framedSentence("--XDR"));
}

TEST(Sfi, DecodesUpToSixPairsAndChecksTheFieldAfterTheLast) {
  SfiMessage sfi;
  // Slot 4 is filled beforehand, and the sentence below has just two pairs. The loop over slots 2
  // to 5 then proves that decode() resets the channels the sentence does not reach.
  sfi.channels[4] = {{}, 9.9, RadioMode::Facsimile};
  ASSERT_TRUE(sfi.decode(sentenceOf(framedSentence("CXSFI,1,1,2182.0,d,156.8,|"))));
  EXPECT_EQ(sfi.channels[0], (ScanChannel{{}, 2182.0, RadioMode::SimplexTelephone}));
  EXPECT_EQ(sfi.channels[1], (ScanChannel{{}, 156.8, RadioMode::Facsimile}));
  for (int i = 2; i < 6; ++i) EXPECT_EQ(sfi.channels[i], ScanChannel()) << i;
  EXPECT_EQ(encoded(sfi), framedSentence("--SFI,1.000,1.000,2182.000,d,156.800,|,0.000,,0.000,,"
                                         "0.000,,0.000,"));

  // Eight pairs: the first six are kept.
  ASSERT_TRUE(sfi.decode(sentenceOf(framedSentence("CXSFI,1,1,1,d,2,e,3,m,4,o,5,q,6,s,7,w,8,x"))));
  EXPECT_EQ(sfi.channels[5], (ScanChannel{{}, 6.0, RadioMode::TelexArq}));

  EXPECT_FALSE(sfi.decode(sentenceOf("$CXSFI,1,1,2182.0,d*00\r\n")));
  EXPECT_EQ(sfi.errorText, "SFI, Invalid Checksum");
  // A refused sentence leaves the channels as the previous decode set them: slot 5 still holds the
  // sixth pair.
  EXPECT_EQ(sfi.channels[5], (ScanChannel{{}, 6.0, RadioMode::TelexArq}));
  ASSERT_TRUE(sfi.decode(sentenceOf(unsummedSentence("CXSFI,2,1,12.5,x"))));
  EXPECT_EQ(sfi.channels[0], (ScanChannel{{}, 12.5, RadioMode::Unset}));  // "x" plus the line end
  ASSERT_TRUE(sfi.decode(sentenceOf(framedSentence("CXSFI"))));
  EXPECT_EQ(sfi.channels[0], ScanChannel());
}

TEST(FixedGroups, ReadAndWriteEachRecordAndCode) {
  struct GroupCase {
    // Rows may point at the same message, so a later row also checks that empty fields overwrite
    // what an earlier one left. The second DCN row turns the 1.5 and A of the first into 0.000 and
    // an empty field.
    NmeaMessage* message;
    std::string body;     // talker and fields as received
    std::string written;  // after "--"
  };
  LcdMessage lcd;
  GlcMessage glc;
  DcnMessage dcn;
  OlnMessage oln;
  RsdMessage rsd;
  AlmMessage alm;
  // In the last ALM row 65553 is 65536 + 17 and is written as 17, hex 1FFFF becomes FFFF and 12345
  // becomes 2345, while the eight-digit FFFFFFFF is kept whole.
  const GroupCase cases[] = {
      {&lcd, "LCLCD,9960,12,3,45,6,,,7,8,9,10,11,12", "LCD,9960,12,3,45,6,0,0,7,8,9,10,11,12"},
      {&glc, "GPGLC,9960,1.5,A,2.5,B,3.5,C,4.5,S,5.5,X,6.5,",
       "GLC,9960,1.500,A,2.500,B,3.500,C,4.500,S,5.500,,6.500,"},
      {&dcn, "DEDCN,12,A,1.5,A,B,2.5,V,C,3.5,X,A,V,,0.25,N,2",
       "DCN,12,A,1.500,A,B,2.500,V,C,3.500,,A,V,,0.250,N,2"},
      {&dcn, "DEDCN,12,,,,,,,,,,,,,,N,4", "DCN,12,,0.000,,,0.000,,,0.000,,,,,0.000,N,"},
      {&oln, "OMOLN,AB,3,45,CD,-6,78,EF,9,10", "OLN,AB,3,45,CD,-6,78,EF,9,10"},
      {&rsd, "RARSD,1,2,3,4,5,6,7,8,9,10,11,N,N",
       "RSD,1.000,2.000,3.000,4.000,5.000,6.000,"
       "7.000,8.000,9.000,10.000,11.000,N,N"},
      {&rsd, "RARSD,,,,,,,,,,,,,H",
       "RSD,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,"
       "0.000,0.000,0.000,,H"},
      {&alm, "GPALM,1,1,17,1024,A5,3a0f,90,fd4b,fd49,a10d4e,7c4b8e,2e7b21,b16c07,1f,0",
       "ALM,1,1,17,1024,00A5,3A0F,0090,FD4B,FD49,A10D4E,7C4B8E,2E7B21,B16C07,001F,0000"},
      // 16-bit fields keep their low 16 bits.
      {&alm, "GPALM,1,1,65553,2,1FFFF,0,0,0,0,FFFFFFFF,0,0,0,12345,0",
       "ALM,1,1,17,2,FFFF,0000,0000,0000,0000,FFFFFFFF,0000,0000,0000,2345,0000"},
  };
  for (const GroupCase& c : cases) {
    ASSERT_TRUE(c.message->decode(sentenceOf(framedSentence(c.body)))) << c.body;
    EXPECT_EQ(encoded(*c.message), framedSentence("--" + c.written)) << c.body;
    EXPECT_FALSE(c.message->decode(sentenceOf("$" + c.body + "*1047\r\n"))) << c.body;
    EXPECT_EQ(c.message->errorText, c.message->mnemonic + ", Invalid Checksum");
  }
  ASSERT_TRUE(glc.decode(sentenceOf(framedSentence("GPGLC,9960,1.5,A,2.5,B,3.5,C,4.5,S,5.5,X,,"))));
  // Status letter S reads as 4. X reads as 0, the value that is written back as an empty field.
  EXPECT_EQ(glc.readings[3].signalStatus, 4);
  EXPECT_EQ(glc.readings[4].signalStatus, 0);
  ASSERT_TRUE(rsd.decode(sentenceOf(framedSentence("RARSD,,,,,,,,,,,,,N"))));
  EXPECT_EQ(rsd.displayRotation, 3);
  ASSERT_TRUE(dcn.decode(sentenceOf(framedSentence("DEDCN,12,,,,,,,,,,,,,,N,3"))));
  EXPECT_EQ(dcn.fixDataBasis, 3);
  // An almanac cut off after five fields still decodes. Health is hexadecimal: A5 is 10 * 16 + 5 =
  // 165.
  ASSERT_TRUE(alm.decode(sentenceOf(framedSentence("GPALM,1,1,17,1024,A5"))));
  EXPECT_EQ(alm.satelliteId, 17);
  EXPECT_EQ(alm.gpsWeek, 1024);
  EXPECT_EQ(alm.health, 165);
}

}  // namespace
