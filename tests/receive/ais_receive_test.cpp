// AIS sentences and tag blocks on the receive road, with the modern decoding: what the values
// view gets and what the statistics count. The original decoding leaves them as it always did.
#include <gtest/gtest.h>

#include <string>

#include "../link/test_support.h"
#include "ais/ais_encoder.h"
#include "receive/decode_received.h"
#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"
#include "receive/receiver_view_model.h"
#include "receive/sentence_statistics.h"

namespace {

// Fragments 1 and 2 of one type 5 message share sequence number 9 and channel B, which is what
// ties them together. Neither describes a ship alone: the payload has to be joined across both
// before it can be unpacked.
const std::string kStatic1 =
    "!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A";
// The 2 before the checksum is the count of fill bits to drop from the last character: 71 payload
// characters give 426 bits, less 2 is the 424 of a type 5 message.
const std::string kStatic2 = "!AIVDM,2,2,9,B,`88888888888880,2*76";
const std::string kClassA = "!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45";
// Each doubled backslash is one backslash in the data. The block ends without a line break, so a
// test puts it directly before a sentence to make one received line.
const std::string kTag = "\\s:ezerozade,c:1700000000,n:3*0C\\";

// One decoder and one target serve all the lines, because a fragment has to be remembered from one
// line to the next. A fresh decoder for each line would refuse every second fragment. The posts
// come back in order and without their kind.
std::vector<std::string> decodedTexts(const std::vector<std::string>& lines, bool modern,
                                      bool showRefused = false) {
  DecodingSwitches switches;
  switches.modern = modern;
  switches.showRefused = showRefused;
  ReceivedSentenceDecoder decoder(&switches);
  RecordingTarget target;
  for (const std::string& line : lines) decodeReceived(line, decoder, target, 0);
  std::vector<std::string> texts;
  for (const Post& post : target.posts()) texts.push_back(post.text);
  return texts;
}

TEST(AisReceive, TheValuesViewDescribesEachCompletedMessage) {
  // Three lines give four posts: the lone first fragment gives none, the second gives its tag
  // block and then the joined message, and the last line holds two sentences run together. The
  // degree sign ends its literal before a digit, since \xB0 followed by 22 would be read as one
  // longer hex escape.
  EXPECT_EQ(decodedTexts({kStatic1, kTag + kStatic2, kClassA + "$GPHDT,5,T"}, true),
            (std::vector<std::string>{
                "Tag block: source ezerozade, time 2023-11-14T22:13:20Z, line 3\r\n",
                "Static and voyage data: MMSI 371255000, SEA ENTERPRISE, call sign HP6683, IMO "
                "9266633, other type, 28 m by 7 m, draught 1.4 m, to LEMMER\r\n",
                "Class A position report: MMSI 371798000, under way using engine, 12.3 kn, course "
                "224.0\xB0, heading 215\xB0, at 48\xB0"
                "22.898' N 123\xB0"
                "23.723' W\r\n",
                "Your true heading is   5.00 degrees.\r\n"}));
}

TEST(AisReceive, ARefusedFragmentSaysWhyWhenAsked) {
  // The sentence itself is intact, so the text reports a valid checksum and gives the missing
  // first fragment as the reason.
  EXPECT_EQ(decodedTexts({kStatic2}, true, true),
            std::vector<std::string>{
                "Refused, checksum valid: VDM, fragment 2 of 2 out of sequence: message "
                "dropped\r\n"});
}

TEST(AisReceive, TheOriginalDecodingLeavesThemUndecoded) {
  EXPECT_TRUE(decodedTexts({kStatic1, kStatic2, kTag + kClassA}, false).empty());
}

TEST(AisReceive, StatisticsCountMessagesByType) {
  DecodingSwitches switches;
  switches.modern = true;
  SentenceStatistics statistics;
  ReceiveTap tap(&statistics, nullptr, &switches);
  ReceivedSentenceDecoder decoder(&switches);
  RecordingTarget target;
  LineAssembler lines;
  // Five sentences carry three messages: the two static fragments make one of type 5, and the
  // class A report comes twice. The last line repeats fragment 2 after its message was already
  // completed, so it has nothing to join.
  const std::string bytes = kStatic1 + "\r\n" + kTag + kStatic2 + "\r\n" + kClassA + "\r\n" +
                            kClassA + "\r\n" + kStatic2 + "\r\n";
  tap.feed(lines, bytes, decoder,
           [&](std::string_view line) { return decodeReceived(line, decoder, target, 0); });
  const StatisticsSnapshot snapshot = statistics.snapshot();
  // Messages are counted by type once complete, while the rows below count sentences, so 2 + 1
  // messages stand beside 5 VDM sentences.
  EXPECT_EQ(snapshot.aisMessages, (std::map<int, std::uint64_t>{{1, 2}, {5, 1}}));
  ASSERT_EQ(snapshot.rows.size(), 1u);
  EXPECT_EQ(snapshot.rows[0].type, "VDM");
  EXPECT_EQ(snapshot.rows[0].count, 5u);
  EXPECT_EQ(snapshot.rows[0].refused, 1u);  // the second fragment 2 has no fragment 1
}

// The track panel's vessels: the latest position of each MMSI, its name once known, its heading
// (else its course); a vessel without a position yet is not drawn.
TEST(AisReceive, TheLiveViewKeepsEachVesselsLatestPositionAndName) {
  DecodingSwitches switches;
  switches.modern = true;
  ReceiverViewModel view;
  ReceiveTap tap(nullptr, &view, &switches);
  ReceivedSentenceDecoder decoder(&switches);
  RecordingTarget target;
  LineAssembler lines;
  // Each call goes through the same assembler, decoder and view, so what one call leaves behind is
  // still there for the next.
  const auto feed = [&](const std::string& bytes) {
    tap.feed(lines, bytes, decoder,
             [&](std::string_view line) { return decodeReceived(line, decoder, target, 0); });
  };
  feed(kStatic1 + "\r\n" + kStatic2 + "\r\n");
  EXPECT_TRUE(view.snapshot().aisTargets.empty());  // a name, no position yet
  // 244660274 sends heading 511 and course 0.0; 371798000 heading 215.
  AisMessage named;
  named.type = 1;
  // Heading 511 and course 360 are the AIS values for "not available", so this vessel has a
  // position but no direction at all. Its MMSI is that of the static message fed above.
  named.values = {{"type", AisValue::Kind::Integer, 1, {}},
                  {"mmsi", AisValue::Kind::Integer, 371255000, {}},
                  {"lat", AisValue::Kind::Real, 53.5, {}},
                  {"lon", AisValue::Kind::Real, 8.1, {}},
                  {"heading", AisValue::Kind::Integer, 511, {}},
                  {"course", AisValue::Kind::Real, 360, {}}};
  AisBits bits;
  encodeAisMessage(named, bits);
  // A type 1 message fits one sentence, so the first element is the whole of it. The vessels
  // arrive in the order 244660274, 371798000, 371255000, but are expected by rising MMSI.
  feed("!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29\r\n" + kClassA + "\r\n" +
       aisSentences(bits, {})[0] + "\r\n");
  const auto targets = view.snapshot().aisTargets;
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].mmsi, 244660274u);
  EXPECT_EQ(targets[0].name, "");
  EXPECT_NEAR(targets[0].position.latitude, 52.855395, 1e-6);
  // Heading 511 falls back to the course, and a course of 0.0 is a real direction (north) that
  // must not be taken for a missing one.
  EXPECT_EQ(targets[0].heading, 0.0);
  EXPECT_EQ(targets[1].mmsi, 371255000u);
  // The name came in an earlier message without a position and is joined to this report by MMSI.
  EXPECT_EQ(targets[1].name, "SEA ENTERPRISE");
  EXPECT_EQ(targets[1].heading, std::nullopt);
  EXPECT_EQ(targets[2].mmsi, 371798000u);
  EXPECT_EQ(targets[2].heading, 215.0);
  view.clear();
  EXPECT_TRUE(view.snapshot().aisTargets.empty());
}

}  // namespace
