// Messages decoded field by field. The expected values are what gpsd's gpsdecode -j prints for
// the same sentences (scaled): real ones from the capture, and one written by our encoder for
// each type the capture lacks.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ais/ais_decoder.h"
#include "ais/ais_descriptions.h"
#include "ais/ais_encoder.h"
#include "ais/ais_message_table.h"

namespace {

// The alternative held decides what is compared: a double against the value's number, a string
// against its text. Numbers are therefore written as doubles, even the whole ones.
struct Expected {
  const char* name;
  std::variant<double, const char*> value;
};

// The sentences of one message in the order they are sent, and the fields to look at. Fields that
// are not listed are not checked.
struct MessageCase {
  std::vector<const char*> sentences;
  std::vector<Expected> fields;
};

class AisMessageTest : public ::testing::TestWithParam<MessageCase> {};

// All sentences of a case go through one decoder and only the last outcome is kept, since the
// earlier ones are fragments. A Message outcome alone is not enough: a message can be read and
// still carry an error, so that must be empty too.
TEST_P(AisMessageTest, HasGpsdsValues) {
  AisDecoder decoder;
  AisDecoder::Outcome outcome{};
  for (const char* sentence : GetParam().sentences) outcome = decoder.decode(sentence);
  const std::string last = GetParam().sentences.back();
  ASSERT_EQ(outcome, AisDecoder::Outcome::Message) << last << " " << decoder.error();
  const AisMessage& message = decoder.message();
  EXPECT_EQ(message.error, "") << last;
  for (const Expected& expected : GetParam().fields) {
    const AisValue* value = message.find(expected.name);
    // A missing field ends the test here, before the null pointer is used below.
    ASSERT_NE(value, nullptr) << last << " lacks " << expected.name;
    if (const double* number = std::get_if<double>(&expected.value)) {
      // The expected coordinates have six decimals, so the tolerance is half a unit of the last
      // one. Position reports count in 1/10000 minute, about 1.7e-6 degrees, so a raw value off by
      // one would fail.
      EXPECT_NEAR(value->number, *number, 5e-7) << last << " " << expected.name;
    } else {
      EXPECT_EQ(value->text, std::get<const char*>(expected.value)) << last << " " << expected.name;
    }
  }
}

// Values meaning "not available" are expected as they were sent, such as heading 511 and turn
// -128; leaving them out is up to the description. Speeds come out in knots whatever step the type
// uses: 12.3 for type 1, 133 for type 9. Type 24 appears once for each part, as parts 0 and 1 have
// different fields.
INSTANTIATE_TEST_SUITE_P(
    Types, AisMessageTest,
    ::testing::Values(
        MessageCase{{"!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29"},
                    {{"type", 1.0},
                     {"mmsi", 244660274.0},
                     {"status", 0.0},
                     {"turn", -128.0},
                     {"speed", 0.0},
                     {"accuracy", 0.0},
                     {"lon", 5.678283},
                     {"lat", 52.855395},
                     {"course", 0.0},
                     {"heading", 511.0},
                     {"second", 47.0},
                     {"raim", 1.0},
                     {"radio", 49252.0}}},
        MessageCase{{"!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45"},
                    {{"mmsi", 371798000.0},
                     {"speed", 12.3},
                     {"lon", -123.395383},
                     {"lat", 48.381633},
                     {"course", 224.0},
                     {"heading", 215.0}}},
        MessageCase{{"!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A",
                     "!AIVDM,2,2,9,B,`88888888888880,2*76"},
                    {{"type", 5.0},
                     {"mmsi", 371255000.0},
                     {"imo", 9266633.0},
                     {"ais_version", 2.0},
                     {"callsign", "HP6683"},
                     {"shipname", "SEA ENTERPRISE"},
                     {"shiptype", 90.0},
                     {"to_bow", 13.0},
                     {"to_stern", 15.0},
                     {"to_port", 1.0},
                     {"to_starboard", 6.0},
                     {"epfd", 1.0},
                     {"eta", "03-29T11:00Z"},
                     {"draught", 1.4},
                     {"destination", "LEMMER"},
                     {"dte", 0.0}}},
        MessageCase{{"!AIVDM,1,1,,B,402<HHAvc89r7o;90`KcjLW0230q,0*2B"},
                    {{"type", 4.0},
                     {"mmsi", 2300001.0},
                     {"timestamp", "2026-12-16T09:58:07Z"},
                     {"accuracy", 1.0},
                     {"lon", -123.395380},
                     {"lat", 48.381630},
                     {"epfd", 7.0},
                     {"raim", 1.0},
                     {"radio", 12345.0}}},
        MessageCase{{"!AIVDM,1,1,,B,91b55wi;j5OS@OhQAC062Ch2089h,0*69"},
                    {{"type", 9.0},
                     {"mmsi", 111232511.0},
                     {"alt", 303.0},
                     {"speed", 133.0},
                     {"lon", -6.278840},
                     {"lat", 58.144000},
                     {"course", 154.5},
                     {"second", 15.0},
                     {"dte", 1.0},
                     {"radio", 33392.0}}},
        MessageCase{{"!AIVDM,1,1,,B,>5?Per18=HB1U:1@E=B0m<L,2*52"},
                    {{"type", 14.0}, {"mmsi", 351809000.0}, {"text", "RCVD YR TEST MSG"}}},
        MessageCase{{"!AIVDM,1,1,,B,B52K>;h00Fc>k25lNB0ikwpUoP06,0*08"},
                    {{"type", 18.0},
                     {"mmsi", 338087471.0},
                     {"speed", 0.1},
                     {"lon", -74.072100},
                     {"lat", 40.684000},
                     {"course", 79.6},
                     {"heading", 511.0},
                     {"second", 49.0},
                     {"cs", 1.0},
                     {"display", 0.0},
                     {"dsc", 1.0},
                     {"band", 1.0},
                     {"msg22", 1.0},
                     {"raim", 1.0},
                     {"radio", 917510.0}}},
        MessageCase{{"!AIVDM,1,1,,B,C5N3SRP0EnJGEBT>NhWAwwo062PaLELTBJ:V00000000S0D:R220,0*54"},
                    {{"type", 19.0},
                     {"mmsi", 367059850.0},
                     {"speed", 8.7},
                     {"lon", -88.810392},
                     {"lat", 29.543695},
                     {"course", 335.9},
                     {"heading", 511.0},
                     {"shipname", "CAPT.J.RIMES"},
                     {"shiptype", 70.0},
                     {"to_bow", 5.0},
                     {"to_stern", 21.0},
                     {"to_port", 4.0},
                     {"to_starboard", 4.0},
                     {"epfd", 1.0}}},
        MessageCase{{"!AIVDM,1,1,,B,E>kb9O777a:4@2W:90W1Rh1:WdPKWf0L:l:D@00003v@10,4*35"},
                    {{"type", 21.0},
                     {"mmsi", 993692028.0},
                     {"aid_type", 14.0},
                     {"name", "NORTH ENTRANCE BUOY"},
                     {"lon", -122.456700},
                     {"lat", 37.801230},
                     {"accuracy", 1.0},
                     {"epfd", 7.0},
                     {"second", 60.0},
                     {"off_position", 1.0},
                     {"virtual_aid", 1.0}}},
        MessageCase{
            {"!AIVDM,1,1,,B,H42O55i18tMET00000000000000,2*6E"},
            {{"type", 24.0}, {"mmsi", 271041815.0}, {"partno", 0.0}, {"shipname", "PROGUY"}}},
        MessageCase{{"!AIVDM,1,1,,B,H42O55lti4h830qD3nink000?050,0*0C"},
                    {{"type", 24.0},
                     {"partno", 1.0},
                     {"shiptype", 60.0},
                     {"model", 2.0},
                     {"serial", 12345.0},
                     {"callsign", "TC6163"},
                     {"to_bow", 0.0},
                     {"to_stern", 15.0},
                     {"to_port", 0.0},
                     {"to_starboard", 5.0}}},
        // An auxiliary craft (MMSI 98MIDxxxx) gives its mother ship where others give dimensions.
        MessageCase{{"!AIVDM,1,1,,B,H>aa>2DUCBD830q4;ijkl0>RjD10,0*39"},
                    {{"type", 24.0},
                     {"mmsi", 983191049.0},
                     {"partno", 1.0},
                     {"shiptype", 37.0},
                     {"callsign", "DK1234"},
                     {"mothership_mmsi", 244000001.0}}},
        // gpsd prints type 27's coordinates to a tenth of a degree: 137.0, 4.8.
        MessageCase{{"!AIVDM,1,1,,B,K35E2bAE19PFdLbL,0*61"},
                    {{"type", 27.0},
                     {"mmsi", 206914217.0},
                     {"status", 5.0},
                     {"lon", 137.023333},
                     {"lat", 4.84},
                     {"speed", 57.0},
                     {"course", 167.0},
                     {"gnss", 0.0}}}));

// The bare bits of a one-sentence message, for tests that change them before decoding. The result
// of readAisSentence is not looked at, so the sentence must be well formed.
AisBits bitsOf(const char* sentence) {
  AisDecoder decoder;
  AisSentence envelope;
  readAisSentence(sentence, envelope);
  AisBits bits;
  // The fill bits have to come off here, or bits added afterwards would not follow directly on the
  // message.
  bits.appendArmored(envelope.payload, envelope.fillBits);
  return bits;
}

// The first length bits of bits, then extra zero bits.
AisBits resized(const AisBits& bits, std::size_t length) {
  // A length beyond the message's own reads past its end, and the added bits are zero only because
  // unsignedAt gives zero there.
  AisBits out;
  for (std::size_t i = 0; i < length; ++i) out.append(bits.unsignedAt(i, 1), 1);
  return out;
}

// The sentence has 28 characters of 6 bits, exactly the 168 bits of a class A report. Up to 173
// bits it is still decoded. Outside that range the message keeps only its type and MMSI and gets
// an error, as long as the 38 bits holding those two are there.
TEST(AisMessageLength, MayRunUpToFiveBitsOverItsType) {
  const AisBits classA = bitsOf("!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45");
  struct Case {
    std::size_t length;
    bool decoded;
  };
  // The lengths lie on both sides of each limit: 167 and 168, 173 and 174, 37 and 38. 170 is one
  // from inside the range.
  for (const Case c : {Case{167, false}, Case{168, true}, Case{170, true}, Case{173, true},
                       Case{174, false}, Case{37, false}, Case{38, false}}) {
    AisMessage message;
    const bool read = decodeAisMessage(resized(classA, c.length), message);
    // At 38 bits the message is read although it is far too short for its fields; at 37 the MMSI
    // is incomplete and decoding returns false.
    EXPECT_EQ(read, c.length >= 38) << c.length;
    EXPECT_EQ(message.find("lat") != nullptr, c.decoded) << c.length;
    // Without a complete header there is no MMSI to compare, and no error text is required.
    if (!read) continue;
    EXPECT_EQ(message.error.empty(), c.decoded) << c.length << " " << message.error;
    EXPECT_EQ(message.mmsi, 371798000u);
  }
  // The error must name the accepted range and the length received. The return value is not
  // checked, since a wrong length still counts as read.
  AisMessage tooLong;
  decodeAisMessage(resized(classA, 420), tooLong);
  EXPECT_EQ(tooLong.error, "168 to 173 bits expected, 420 received");
}

// Type 8 is not decoded further. It still counts as a message, not as an error, with just three
// values, and its description falls back to the type number and the MMSI.
TEST(AisMessage, OtherTypesGiveTheirTypeAndMmsi) {
  AisDecoder decoder;
  ASSERT_EQ(decoder.decode("!AIVDM,1,1,,B,839FEj0j2d<dtuuMMj9PqgbP00P0,0*19"),
            AisDecoder::Outcome::Message)
      << decoder.error();
  EXPECT_EQ(decoder.message().type, 8);
  EXPECT_EQ(decoder.message().values.size(), 3u);
  EXPECT_EQ(describeAisMessage(decoder.message()), "AIS message type 8: MMSI 211129800");
}

// gpsd joins the name extension of an aid to navigation onto its name.
TEST(AisMessage, AidToNavigationNameExtensionIsJoinedOntoItsName) {
  // The payload is 46 characters less 4 fill bits, 272 bits. The seven characters of the extension
  // add 42 bits, which makes 314.
  AisBits bits = bitsOf("!AIVDM,1,1,,B,E>kb9O777a:4@2W:90W1Rh1:WdPKWf0L:l:D@00003v@10,4*35");
  for (const char c : std::string_view("LIGHT 2")) bits.append(sixBitTextCode(c), 6);
  AisMessage message;
  ASSERT_TRUE(decodeAisMessage(bits, message));
  // No space is put in between the two parts, hence "BUOYLIGHT".
  EXPECT_EQ(message.text("name"), "NORTH ENTRANCE BUOYLIGHT 2");
}

// Goes through the type table, so a row added there is tested without a change here, as long as
// the values below suit its field kinds. A type with several parts has a row for each.
TEST(AisEncoder, EveryTypeReadsBackWhatWasWritten) {
  for (const AisTypeRow& row : aisTypeRows()) {
    AisMessage written;
    written.type = row.type;
    // The header fields are added in table order. The two lines after the loop rely on it: index 0
    // must be the type and index 2 the MMSI.
    for (const AisFieldRow& field : aisHeaderFields())
      written.values.push_back({field.name, AisValue::Kind::Integer, 0, {}});
    written.values[0].number = row.type;
    // Each type gets its own MMSI, 211000005 for type 5.
    written.values[2].number = 211000000 + row.type;
    for (const AisFieldRow& field : row.fields) {
      // 1 fits even a field of a single bit; the kinds that need something else replace it below.
      AisValue value{field.name, AisValue::Kind::Integer, 1, {}};
      // The part number selects the row when the message is encoded and read back, so it must be
      // the row's own and not the default 1.
      if (field.name == "partno") value.number = row.part;
      if (field.kind == AisFieldKind::Text || field.kind == AisFieldKind::TextToEnd)
        value = {field.name, AisValue::Kind::Text, 0, "AB1"};
      // A negative value also tests that the sign survives the field's limited width.
      if (field.kind == AisFieldKind::Coordinate) value.number = -12.345678;
      if (field.kind == AisFieldKind::Tenths) value.number = 12.3;
      if (field.kind == AisFieldKind::Timestamp)
        value = {field.name, AisValue::Kind::Text, 0, "2026-01-02T03:04:05Z"};
      if (field.kind == AisFieldKind::Eta)
        value = {field.name, AisValue::Kind::Text, 0, "01-02T03:04Z"};
      // The extension is left out because reading joins it onto the name, so it would not be found
      // under its own name.
      if (field.kind != AisFieldKind::NameExtension) written.values.push_back(value);
    }
    AisBits bits;
    ASSERT_TRUE(encodeAisMessage(written, bits)) << row.type;
    AisMessage read;
    ASSERT_TRUE(decodeAisMessage(bits, read));
    EXPECT_EQ(read.error, "") << row.type;
    // Only what was written is looked for; further values in the decoded message do not matter.
    for (const AisValue& value : written.values) {
      const AisValue* back = read.find(value.name);
      ASSERT_NE(back, nullptr) << row.type << " " << value.name;
      EXPECT_EQ(back->text, value.text) << row.type << " " << value.name;
      // A coordinate is rounded to its field's step when written, so it need not come back
      // exactly.
      EXPECT_NEAR(back->number, value.number, 1e-6) << row.type << " " << value.name;
    }
  }
}

// Checks whole descriptions, so a change of wording, order or rounding in any part of one shows
// here.
TEST(AisDescription, SaysWhatAUserNeedsInWords) {
  struct Case {
    std::vector<const char*> sentences;
    const char* description;
  };
  // The literals are split after \xB0 where a digit follows, because a hex escape would take that
  // digit in as well. Minutes come from the fraction of a degree: 48.381633 gives 0.381633 * 60 =
  // 22.898. Length and beam are sums of the distances from the antenna, 13 + 15 = 28 m and 1 + 6 =
  // 7 m. The second case has heading 511, so its text has no heading, while a speed of 0.0 is
  // still given.
  for (const Case& c : {
           Case{{"!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45"},
                "Class A position report: MMSI 371798000, under way using engine, 12.3 kn, course "
                "224.0\xB0, heading 215\xB0, at 48\xB0"
                "22.898' N 123\xB0"
                "23.723' W"},
           Case{{"!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29"},
                "Class A position report: MMSI 244660274, under way using engine, 0.0 kn, course "
                "0.0\xB0, at 52\xB0"
                "51.324' N 5\xB0"
                "40.697' E"},
           Case{{"!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A",
                 "!AIVDM,2,2,9,B,`88888888888880,2*76"},
                "Static and voyage data: MMSI 371255000, SEA ENTERPRISE, call sign HP6683, IMO "
                "9266633, other type, 28 m by 7 m, draught 1.4 m, to LEMMER"},
           Case{{"!AIVDM,1,1,,B,H42O55lti4h830qD3nink000?050,0*0C"},
                "Class B static data, part B: MMSI 271041815, call sign TC6163, passenger, 15 m "
                "by 5 m"},
           Case{{"!AIVDM,1,1,,B,H>aa>2DUCBD830q4;ijkl0>RjD10,0*39"},
                "Class B static data, part B: MMSI 983191049, call sign DK1234, pleasure craft, "
                "mother ship MMSI 244000001"},
       }) {
    // A new decoder for each case keeps fragments and the last message of one case out of the
    // next.
    AisDecoder decoder;
    // The outcomes are not checked; a sentence that failed would show as a wrong description.
    for (const char* sentence : c.sentences) decoder.decode(sentence);
    EXPECT_EQ(describeAisMessage(decoder.message()), c.description);
  }
}

}  // namespace
