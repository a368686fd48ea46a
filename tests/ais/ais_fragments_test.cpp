// Fragment reassembly as one table: each case is a run of sentences and what each one gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ais/ais_decoder.h"
#include "ais/ais_encoder.h"
#include "nmea/nmea_checksum.h"

namespace {

using Outcome = AisDecoder::Outcome;

// A two-sentence type 5 message; its MMSI is in both sentences' payloads.
std::vector<std::string> staticReport(std::uint32_t mmsi, char channel, int messageId) {
  // The MMSI is written twice, as the number and as the destination's text, so the test can tell
  // whether both parts of a joined message come from the same report.
  AisMessage message;
  message.type = 5;
  message.values = {{"type", AisValue::Kind::Integer, 5, {}},
                    {"mmsi", AisValue::Kind::Integer, static_cast<double>(mmsi), {}},
                    {"shipname", AisValue::Kind::Text, 0, "EZERO"},
                    {"destination", AisValue::Kind::Text, 0, std::to_string(mmsi)}};
  AisBits bits;
  encodeAisMessage(message, bits);
  return aisSentences(bits, {false, channel, messageId});
}

// body starts with the "!" and has no "*" yet. The checksum leaves out that first character, and
// digits has room for "*", two hex digits and the NUL.
std::string withChecksum(const std::string& body) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "*%02X", nmeaChecksum(std::string_view(body).substr(1)));
  return body + digits;
}

// One sentence fed to the decoder and what it must answer. mmsi is compared only where outcome is
// Message, so other steps leave it at 0.
struct Step {
  std::string sentence;
  Outcome outcome;
  std::uint32_t mmsi = 0;  // of a completed message
};

// name becomes part of the test's name, so it must be unique in the table and made of letters and
// digits. The steps of a case share one decoder, so each outcome depends on the steps before it.
struct FragmentCase {
  const char* name;
  std::vector<Step> steps;
};

// The reports differ in MMSI, message id and channel, except that a and empty are both on channel
// A, so a completed message shows by its MMSI which report it came from.
std::vector<FragmentCase> fragmentCases() {
  const auto a = staticReport(211000001, 'A', 1);
  const auto b = staticReport(211000002, 'B', 2);
  const auto one = staticReport(211000003, '1', 3);
  const auto empty = staticReport(211000004, 'A', 4);
  // Only the first sentence loses its channel; the second still says A. The pair can therefore
  // complete only if an empty channel counts as A. The old checksum is cut off at the "*" and
  // worked out again, or the sentence would be refused for that instead.
  std::string emptyFirst = empty[0];
  emptyFirst.replace(emptyFirst.find(",A,"), 3, ",,");
  emptyFirst = withChecksum(emptyFirst.substr(0, emptyFirst.rfind('*')));
  // A and B are followed separately, so interleaved reports both complete. Within a channel a new
  // first fragment or a complete single sentence displaces the message in progress: after a[0] and
  // one[0], a[1] is refused because channel 1 shares A's place. For the bad checksum the last hex
  // digit becomes 0, or 1 if it was 0, so it always differs from the right one.
  return {
      {"InOrder", {{a[0], Outcome::Fragment}, {a[1], Outcome::Message, 211000001}}},
      {"SecondBeforeFirst",
       {{a[1], Outcome::Refused}, {a[0], Outcome::Fragment}, {a[1], Outcome::Message, 211000001}}},
      {"FirstRepeatedRestarts",
       {{a[0], Outcome::Fragment}, {a[0], Outcome::Fragment}, {a[1], Outcome::Message, 211000001}}},
      {"SecondRepeatedIsRefused",
       {{a[0], Outcome::Fragment}, {a[1], Outcome::Message, 211000001}, {a[1], Outcome::Refused}}},
      {"FirstMissing", {{b[1], Outcome::Refused}}},
      {"MissingSecondDropsTheMessage",
       {{a[0], Outcome::Fragment},
        {b[0], Outcome::Fragment},
        {a[0], Outcome::Fragment},
        {b[1], Outcome::Message, 211000002}}},
      {"InterleavedChannels",
       {{a[0], Outcome::Fragment},
        {b[0], Outcome::Fragment},
        {a[1], Outcome::Message, 211000001},
        {b[1], Outcome::Message, 211000002}}},
      {"ChannelOneIsA", {{one[0], Outcome::Fragment}, {a[1], Outcome::Refused}}},
      {"EmptyChannelIsA",
       {{emptyFirst, Outcome::Fragment}, {empty[1], Outcome::Message, 211000004}}},
      {"AnotherMessageOnTheChannelBreaksTheSequence",
       {{a[0], Outcome::Fragment}, {one[0], Outcome::Fragment}, {a[1], Outcome::Refused}}},
      // A sentence with a bad checksum is not read at all: the message in progress waits.
      {"BadChecksumIsPassedOver",
       {{a[0], Outcome::Fragment},
        {a[1].substr(0, a[1].size() - 1) + (a[1].back() == '0' ? "1" : "0"), Outcome::Refused},
        {a[1], Outcome::Message, 211000001}}},
      {"SingleSentenceBetweenFragments",
       {{a[0], Outcome::Fragment},
        {"!AIVDM,1,1,,A,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*2A", Outcome::Message, 244660274},
        {a[1], Outcome::Refused}}},
  };
}

class AisFragmentsTest : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(AisFragmentsTest, JoinOnlyInOrderPerChannel) {
  AisDecoder decoder;
  // Counted only to name the failing step in the output.
  int index = 0;
  for (const Step& step : GetParam().steps) {
    EXPECT_EQ(decoder.decode(step.sentence), step.outcome)
        << "step " << index << ": " << step.sentence << " " << decoder.error();
    if (step.outcome == Outcome::Message) {
      EXPECT_EQ(decoder.message().mmsi, step.mmsi) << "step " << index;
      // The single sentence in the table is of another type and has no destination to compare.
      if (decoder.message().type == 5) {
        EXPECT_EQ(decoder.message().text("destination"), std::to_string(step.mmsi));
      }
    }
    ++index;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, AisFragmentsTest, ::testing::ValuesIn(fragmentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every fill from 0 to 5 takes exactly that many bits off the end, in one sentence and at the
// end of two.
TEST(AisFillBits, TakeBitsOffTheEndOfTheLastFragmentOnly) {
  // The length less the fill is the message's size in bits. For 402 and a fill of 5 that is 397
  // bits, which need 67 six-bit characters and leave 5 bits over.
  for (int fill = 0; fill <= 5; ++fill) {
    for (const int length : {42, 402}) {
      AisBits bits;
      // Type, two zero bits and a 30-bit MMSI make 38 bits, so the loop below goes on from bit 38.
      // Its pattern of one set bit in three gives the end of the message something to compare.
      bits.append(27, 6);
      bits.append(0, 2);
      bits.append(123456789, 30);
      for (int i = 38; i < length - fill; ++i) bits.append(i % 3 == 0, 1);
      std::vector<std::string> sentences = aisSentences(bits, {});
      AisFragments fragments;
      AisSentence envelope;
      AisFragmentResult result{};
      for (const std::string& sentence : sentences) {
        // readAisSentence returns the error as text, so empty means the sentence was read.
        ASSERT_TRUE(readAisSentence(sentence, envelope).empty()) << sentence;
        result = fragments.offer(envelope);
      }
      // Only the last sentence's result counts. It must be Complete before completed() is looked
      // at.
      ASSERT_EQ(result, AisFragmentResult::Complete) << sentences.back();
      // Fill taken off an earlier fragment, or not taken off the last, would change the size.
      EXPECT_EQ(fragments.completed().size(), bits.size()) << sentences.back();
      EXPECT_EQ(fragments.completed().unsignedAt(8, 30), 123456789u);
      EXPECT_EQ(fragments.completed().unsignedAt(bits.size() - 2, 2),
                bits.unsignedAt(bits.size() - 2, 2));
    }
  }
}

// An empty error means that the sentence must be accepted.
struct EnvelopeCase {
  const char* sentence;
  const char* error;
};

class AisEnvelopeTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(AisEnvelopeTest, RefusesWhatIsMalformed) {
  AisSentence sentence;
  EXPECT_EQ(readAisSentence(GetParam().sentence, sentence), GetParam().error)
      << GetParam().sentence;
}

// The 00 checksums are no obstacle, because readAisSentence does not compare them: the first row's
// characters really give 72. The two accepted rows also cover another talker, VDO, channel 2 and
// the highest fill, 5. A fill field left empty gets the same error as a 6.
INSTANTIATE_TEST_SUITE_P(
    Sentences, AisEnvelopeTest,
    ::testing::Values(EnvelopeCase{"!AIVDM,1,1,,B,13aDp,0*00", ""},
                      EnvelopeCase{"!BSVDO,1,1,,2,13aDp,5*00", ""},
                      EnvelopeCase{"!AIVDM,1,1,,B,13aDp*00", "too few fields"},
                      EnvelopeCase{"!AIVDM,0,1,,B,13aDp,0*00", "fragment count not 1 to 9"},
                      EnvelopeCase{"!AIVDM,2,3,,B,13aDp,0*00",
                                   "fragment number not 1 to the fragment count"},
                      EnvelopeCase{"!AIVDM,1,1,,C,13aDp,0*00", "radio channel not A, B, 1 or 2"},
                      EnvelopeCase{"!AIVDM,1,1,,A,13aDp,6*00", "fill bits not 0 to 5"},
                      EnvelopeCase{"!AIVDM,1,1,,A,13aDp,*00", "fill bits not 0 to 5"},
                      EnvelopeCase{"$GPVDM,1,1,,A,13aDp,0*00", "not an AIS sentence"}));

// The characters from "0" to "W" stand for 0 to 39, those from "`" to "w" for 40 to 63. "W" is 87
// - 48 = 39; past the gap 8 more come off, so "w" is 119 - 48 - 8 = 63.
TEST(AisArmoring, AcceptsOnlyTheTwoRangesOfCharacters) {
  EXPECT_EQ(armoredValue('0'), 0);
  EXPECT_EQ(armoredValue('W'), 39);
  EXPECT_EQ(armoredValue('`'), 40);
  EXPECT_EQ(armoredValue('w'), 63);
  // The first four are the direct neighbours of the two ranges' ends.
  for (const char c : {'/', 'X', '_', 'x', ' ', ','}) EXPECT_EQ(armoredValue(c), -1) << c;
  for (unsigned value = 0; value < 64; ++value)
    EXPECT_EQ(armoredValue(armoredCharacter(value)), static_cast<int>(value));
  AisDecoder decoder;
  // The checksum 29 is right for this sentence, so the refusal comes from the "X" in the payload.
  EXPECT_EQ(decoder.decode("!AIVDM,1,1,,A,13aDpX,0*29"), AisDecoder::Outcome::Refused);
}

}  // namespace
