// UBX frames in the receive path: taken out of the bytes before lines are cut, described in
// order beside the sentences, counted by message, and shown in the live view.
#include "receive/ubx_receive.h"

#include <gtest/gtest.h>

#include "../link/test_support.h"
#include "receive/line_assembler.h"
#include "receive/port_reader.h"
#include "receive/raw_frame_text.h"
#include "receive/receive_tap.h"
#include "receive/receiver_view_model.h"
#include "receive/sentence_statistics.h"
#include "recorded_posts.h"
#include "ubx/ubx_payload.h"

namespace {

// A NAV-SAT whose payload holds a line end and a "$": cut into lines, it would break the
// sentences around it.
std::string navSatWithLineBytes() {
  UbxPayloadWriter sat(*findUbxMessage("NAV-SAT"), 2);
  // UBX stores numbers with the low byte first, so this iTOW goes out as 24 0D 0A 00: a "$", CR
  // and LF within the payload.
  sat.set("iTOW", 0x0A0D24).set("version", 1).set("numSvs", 2);
  // In the flags, 0x08 marks a satellite used for the fix: 0x0F has it and 0x01 below does not,
  // hence "2 in view, 1 used".
  sat.setInBlock(0, "gnssId", 0)
      .setInBlock(0, "svId", 5)
      .setInBlock(0, "cno", 40)
      .setInBlock(0, "elev", 45)
      .setInBlock(0, "azim", 90)
      .setInBlock(0, "flags", 0x0F);
  sat.setInBlock(1, "gnssId", 6)
      .setInBlock(1, "svId", 12)
      .setInBlock(1, "cno", 0)
      .setInBlock(1, "elev", 10)
      .setInBlock(1, "azim", 270)
      .setInBlock(1, "flags", 0x01);
  std::string frame;
  sat.appendFrame(frame);
  return frame;
}

std::string navPvt() {
  // gSpeed is in mm/s, and 1852 / 3.6 is one knot. The other values are chosen so that the live
  // view's fix can be checked field by field.
  UbxPayloadWriter pvt(*findUbxMessage("NAV-PVT"));
  pvt.set("year", 2026)
      .set("month", 6)
      .set("day", 1)
      .set("hour", 12)
      .set("min", 0)
      .set("sec", 7)
      .set("valid", 0x07)
      .set("fixType", 3)
      .set("flags", 0x01)
      .set("numSV", 9)
      .set("lat", -33.8568)
      .set("lon", 151.2153)
      .set("hMSL", 12.5)
      .set("gSpeed", 1852 / 3.6)
      .set("headMot", 271.5)
      .set("pDOP", 1.4);
  std::string frame;
  pvt.appendFrame(frame);
  return frame;
}

TEST(UbxReceive, FramesAreDescribedInOrderAndNeverBreakASentence) {
  // Declared before the link, and so destroyed after it: the link holds a reference to the target
  // it posts to.
  RecordingTarget target;
  SerialSettings settings;
  SerialLink link{ComPortMap{}, target};
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  ASSERT_EQ(startReceiving(link, 0), 0);
  const auto peer = TestEnd::open(link.portRecord()->handle->path());
  ASSERT_NE(peer, nullptr);
  // A sentence, a frame holding line-end bytes, a frame cut short right before a sentence.
  const std::string eoe = ubxFrameOf(0x01, 0x61, std::string(4, '\0'));
  // The cut frame announces four payload bytes but brings one, so the five bytes it lacks would
  // come out of the "$GPGG" that follows. The sentence must still be decoded whole, which means
  // those bytes have to go back to the text.
  peer->write(kGga + "\r\n" + navSatWithLineBytes() + kRmc + "\r\n" + eoe.substr(0, 7) + kGga +
              "\r\n" + eoe);
  // Posts come in some time after the write, so the test waits for the fifth before it looks at
  // the exact number and order.
  ASSERT_TRUE(target.waitUntil([&] { return target.texts(ReceiveTextKind::Decoded).size() >= 5; }));
  const std::vector<std::string> decoded = target.texts(ReceiveTextKind::Decoded);
  ASSERT_EQ(decoded.size(), 5u);
  EXPECT_EQ(decoded[0], kGgaPost);
  EXPECT_TRUE(decoded[1].starts_with("NAV-SAT: Satellites: 2 in view, 1 used")) << decoded[1];
  EXPECT_EQ(decoded[2], kRmcPost);
  EXPECT_EQ(decoded[3], kGgaPost);
  EXPECT_EQ(decoded[4], "NAV-EOE: End of the navigation epoch at GPS time of week 0.000 s.\r\n");
  link.disconnect();
}

TEST(UbxReceive, FramesAreCountedByMessageAndFeedTheLiveView) {
  SentenceStatistics statistics;
  ReceiverViewModel view;
  ReceiveTap tap(&statistics, &view);
  LineAssembler lines;
  ReceivedSentenceDecoder decoder;
  const auto decodeLine = [&](std::string_view line) {
    return decodeFromFirstDollar(line, decoder);
  };
  std::string badSum = navPvt();
  // Changes just the last checksum byte, so the frame keeps its length and message name: it is
  // counted under NAV-PVT, as invalid.
  badSum.back() = static_cast<char>(badSum.back() + 1);
  const std::string bytes = navSatWithLineBytes() + kGga + "\r\n" + navPvt() + badSum;
  UbxReceiveStage stage(nullptr, 0, nullptr);
  // The stage hands on the bytes that lie outside frames, and the tap cuts those into lines; the
  // frames themselves are reported to the tap by the stage.
  const auto takeText = [&](std::string_view text) { tap.feed(lines, text, decoder, decodeLine); };
  // Chunks of seven bytes split frames as well as the sentence, so both must be carried over from
  // one call to the next.
  for (std::size_t at = 0; at < bytes.size(); at += 7) {
    stage.feed(std::string_view(bytes).substr(at, 7), takeText, &tap);
  }
  // The stage finishes first, because text it still holds goes through takeText into the tap;
  // after the tap's own finish that text would come too late.
  stage.finish(takeText, &tap);
  tap.finish(lines, decoder, decodeLine);

  const StatisticsSnapshot counts = statistics.snapshot();
  std::vector<std::tuple<std::string, std::string, std::uint64_t, std::uint64_t>> rows;
  std::uint64_t rowBytes = 0;
  for (const SentenceRow& row : counts.rows) {
    rows.emplace_back(row.talker, row.type, row.count, row.checksumInvalid);
    rowBytes += row.bytes;
  }
  // Frames share the table with sentences, with UBX as the talker and the message name as the
  // type. The two NAV-PVT include the one with the bad checksum.
  EXPECT_EQ(rows, (decltype(rows){
                      {"GP", "GGA", 1, 0}, {"UBX", "NAV-PVT", 2, 1}, {"UBX", "NAV-SAT", 1, 0}}));
  EXPECT_EQ(counts.totalBytes, bytes.size());
  // No byte is left over: a frame's row also takes in its sync bytes, header and checksum.
  EXPECT_EQ(rowBytes, bytes.size());

  const ReceiverView shown = view.snapshot();
  ASSERT_EQ(shown.satellites.size(), 2u);
  // GLONASS is listed first although the frame has GPS first, so these indexes do not follow the
  // payload's blocks.
  EXPECT_EQ(shown.satellites[0].system, "GLONASS");
  // The frame gives this satellite a cno of 0, which the view shows as -1, no signal.
  EXPECT_EQ(shown.satellites[0].signalToNoise, -1);
  EXPECT_FALSE(shown.satellites[0].used);
  EXPECT_EQ(shown.satellites[1].system, "GPS");
  EXPECT_EQ(shown.satellites[1].azimuth, 90);
  EXPECT_TRUE(shown.satellites[1].used);
  EXPECT_EQ(shown.fix.mode, "3D");
  EXPECT_EQ(shown.fix.utc, "12:00:07");
  EXPECT_EQ(shown.fix.date, "2026-06-01");
  ASSERT_TRUE(shown.fix.position);
  EXPECT_NEAR(shown.fix.position->latitude, -33.8568, 1e-9);
  // The message holds whole mm/s: 514 of them are 0.9991 kn, which is why the tolerance is no
  // tighter than 1e-3.
  EXPECT_NEAR(*shown.fix.speedKnots, 1.0, 1e-3);
  EXPECT_EQ(shown.fix.satellitesUsed, 9);
}

}  // namespace

namespace {

TEST(RawFrameText, FramesShowAsHexLinesAndTextAsItCame) {
  const std::string ack = ubxFrameOf(0x05, 0x01, std::string("\x06\x01", 2));
  // Sync bytes, class and id, the length 2 with its low byte first, the payload, then the two
  // running sums over 05 01 02 00 06 01: the first adds up to 15 (0F), the second to 56 (38).
  const std::string ackHex = "B5 62 05 01 02 00 06 01 0F 38\r\n";
  // Seven of the frame's twelve bytes: the six before the payload and one payload byte.
  const std::string cut = ubxFrameOf(0x01, 0x61, std::string(4, '\0')).substr(0, 7);
  const struct {
    const char* name;
    std::string chunks;
    std::string shown;
  } cases[] = {
      {"a frame after a line", kGga + "\r\n" + ack, kGga + "\r\n" + ackHex},
      {"a frame in mid-line gets a line of its own", "abc" + ack + "def", "abc\r\n" + ackHex + "def"},
      {"a frame cut short before a sentence shows as bytes", cut + kGga + "\r\n",
       cut + kGga + "\r\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunkSize : {std::size_t{1}, std::size_t{5}, c.chunks.size()}) {
      // A fresh one for each chunk size, as it carries an unfinished frame and the place in the
      // line from call to call.
      RawFrameText raw;
      std::string shown;
      for (std::size_t at = 0; at < c.chunks.size(); at += chunkSize) {
        shown += raw.show(std::string_view(c.chunks).substr(at, chunkSize));
      }
      // Nothing is flushed at the end, so text such as the last "def" must have been shown as soon
      // as its chunk came in.
      EXPECT_EQ(shown, c.shown) << c.name << ", chunks of " << chunkSize;
    }
  }
}

}  // namespace
