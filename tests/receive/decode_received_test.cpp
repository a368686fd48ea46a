/*
 * Feeds single received lines through a decoder and compares the return value and the recorded
 * posts with texts written down beforehand. A first table uses a decoder built without switches; a
 * second sets the modern decoding and the reporting of refusals and checks the kind and start of
 * the one post. Two further tests cover several sentences in one line and a switch changed between
 * calls. The return value and the posts are separate results: a line can decode without a post, or
 * be refused with one.
 */
#include "receive/decode_received.h"

#include <gtest/gtest.h>

#include "../link/test_support.h"
#include "receive/received_sentence_decoder.h"
#include "recorded_posts.h"

namespace {

// The two flags are independent since a sentence may decode and still have no description, as GSA
// does. Where a post is expected it must be the GGA one, so each row with posts set has to hold
// that sentence.
struct DecodeCase {
  const char* name;
  std::string line;
  bool decoded;
  bool posts;
};

class DecodeReceived : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeReceived, PostsTheDescriptionOfADecodedLine) {
  const DecodeCase& c = GetParam();
  RecordingTarget target;
  ReceivedSentenceDecoder decoder;
  EXPECT_EQ(decodeReceived(c.line, decoder, target, 0), c.decoded);
  const auto posts = target.posts();
  if (!c.posts) {
    EXPECT_TRUE(posts.empty());
    return;
  }
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].text, kGgaPost);
  EXPECT_EQ(posts[0].kind, ReceiveTextKind::Decoded);
  EXPECT_FALSE(posts[0].highlight);
}

// The bad checksum swaps the final 47 for 48. The binary row gives its length of 7 because a NUL
// in it would otherwise end the string early, and its own "$" must not hide the sentence that
// follows. Its neighbours do the same with 120 bytes of noise and a doubled "$".
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeReceived,
    testing::Values(DecodeCase{"Gga", kGga, true, true},
                    DecodeCase{"NoiseBeforeTheDollar", std::string(120, '~') + kGga, true, true},
                    DecodeCase{"GsaHasNoDescription",
                               "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", true, false},
                    DecodeCase{"WrongChecksum", kGga.substr(0, kGga.size() - 2) + "48", false,
                               false},
                    DecodeCase{"NoDollar", "GPGGA,123519", false, false},
                    DecodeCase{"DoubleDollar", "$" + kGga, true, true},
                    DecodeCase{"BinaryFrameHoldingADollarFirst",
                               std::string("\xb5\x62\x01$\x07\x00\x13", 7) + kGga, true, true},
                    DecodeCase{"Empty", "", false, false}),
    [](const auto& info) { return info.param.name; });

// Nothing separates the three sentences, so each "$" has to end the one before it. The repeated
// GGA shows that an equal sentence is posted again.
TEST(DecodeReceivedPieces, SentencesRunTogetherAreEachDecodedInOrder) {
  RecordingTarget target;
  ReceivedSentenceDecoder decoder;
  EXPECT_TRUE(decodeReceived(kGga + kRmc + kGga, decoder, target, 0));
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded),
            (std::vector<std::string>{kGgaPost, kRmcPost, kGgaPost}));
}

}  // namespace

namespace {

// The mode field "A" after the W is the one addition to kRmc, and the checksum is right for the
// longer text. A refusal is thus about the form of the sentence.
const std::string kRmcWithMode =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07";

struct SwitchedCase {
  const char* name;
  bool modern;
  bool showRefused;
  std::string line;
  ReceiveTextKind kind;  // of the one post; Received stands for "no post"
  std::string text;
};

class DecodeReceivedSwitched : public testing::TestWithParam<SwitchedCase> {};

TEST_P(DecodeReceivedSwitched, DecodesAndReportsAsTheSwitchesSay) {
  const SwitchedCase& c = GetParam();
  DecodingSwitches switches;
  switches.modern = c.modern;
  switches.showRefused = c.showRefused;
  ReceivedSentenceDecoder decoder(&switches);
  RecordingTarget target;
  decodeReceived(c.line, decoder, target, 0);
  const auto posts = target.posts();
  if (c.kind == ReceiveTextKind::Received) {
    EXPECT_TRUE(posts.empty());
    return;
  }
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].kind, c.kind);
  // Only the start is compared, so a row may give the beginning of a longer text; the line end is
  // checked separately below.
  EXPECT_EQ(posts[0].text.substr(0, c.text.size()), c.text);
  EXPECT_TRUE(posts[0].text.ends_with("\r\n"));
}

// The same RMC runs under three settings: refused with a report, decoded, and refused silently. A
// refusal names the state of the checksum apart from the decoder's own error, so "checksum valid"
// and "Invalid Checksum" can stand in one text. A line without a "$" is no sentence and gives no
// report even when refusals are shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeReceivedSwitched,
    testing::Values(
        SwitchedCase{"OriginalRefusesAModeField", false, true, kRmcWithMode,
                     ReceiveTextKind::Refused, "Refused, checksum valid: RMC, Invalid Checksum"},
        SwitchedCase{"ModernDecodesIt", true, true, kRmcWithMode, ReceiveTextKind::Decoded,
                     kRmcPost},
        SwitchedCase{"RefusedSilentlyByDefault", false, false, kRmcWithMode,
                     ReceiveTextKind::Received, ""},
        SwitchedCase{"ModernRefusesABadChecksum", true, true,
                     kGga.substr(0, kGga.size() - 2) + "48", ReceiveTextKind::Refused,
                     "Refused, checksum invalid: GGA, Invalid Checksum"},
        SwitchedCase{"UnknownTypeAfterNoise", true, true, "~~$GPXYZ,1", ReceiveTextKind::Refused,
                     "Refused, checksum missing: XYZ is an unknown type of sentence"},
        SwitchedCase{"NoSentenceNoVerdict", true, true, "GPGGA,1", ReceiveTextKind::Received, ""}),
    [](const auto& info) { return info.param.name; });

// The decoder keeps the address of the switches and looks at them for each sentence, so one
// decoder changes its answer without being rebuilt. The last call shows that the modern decoding
// leaves nothing behind once it is off.
TEST(DecodeReceivedSwitched, ASwitchActsOnTheNextSentence) {
  DecodingSwitches switches;
  ReceivedSentenceDecoder decoder(&switches);
  RecordingTarget target;
  EXPECT_FALSE(decodeReceived(kRmcWithMode, decoder, target, 0));
  switches.modern = true;
  EXPECT_TRUE(decodeReceived(kRmcWithMode, decoder, target, 0));
  switches.modern = false;
  EXPECT_FALSE(decodeReceived(kRmcWithMode, decoder, target, 0));
}

}  // namespace
