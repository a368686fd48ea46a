// The catalogue read and written through the same table, the decoder's verdicts, and real
// captures from gpsd's regression suite.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ubx/ubx_decoder.h"
#include "ubx/ubx_payload.h"
#include "ubx/ubx_stream.h"

namespace {

// EXPECT rather than ASSERT, because a function that returns a value cannot hold a fatal
// assertion: a failed read is reported and the frame is still returned. A wrong checksum must not
// fail the read; the verdict table relies on decode() refusing it later.
UbxFrame frameOf(const std::string& bytes) {
  UbxFrame frame;
  EXPECT_TRUE(readUbxFrame(bytes, frame));
  return frame;
}

TEST(UbxCatalogue, LayoutsHaveTheLengthsOfU_bloxDescription) {
  // Sizes count only the part before the repeated blocks. NAV-SAT with n satellites is 8 + 12 * n
  // bytes, so one satellite makes 20.
  const std::map<std::string_view, std::size_t> fixed = {
      {"NAV-PVT", 92},     {"NAV-POSLLH", 28},  {"NAV-VELNED", 36}, {"NAV-SOL", 52},
      {"NAV-DOP", 18},     {"NAV-SAT", 8},      {"NAV-SVINFO", 8},  {"NAV-STATUS", 16},
      {"NAV-TIMEGPS", 16}, {"NAV-TIMEUTC", 20}, {"NAV-EOE", 4},     {"MON-VER", 40},
      {"CFG-PRT", 20},     {"CFG-RATE", 6},
  };
  for (const auto& [name, size] : fixed) {
    const UbxMessageInfo* info = findUbxMessage(name);
    // Fatal, since the next line dereferences the result. It also covers the unchecked lookups
    // after the loop, whose names all stand in the map.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(ubxFixedSize(*info), size) << name;
  }
  EXPECT_EQ(ubxBlockSize(*findUbxMessage("NAV-SAT")), 12u);
  EXPECT_EQ(ubxBlockSize(*findUbxMessage("NAV-SVINFO")), 12u);
  EXPECT_EQ(ubxBlockSize(*findUbxMessage("MON-VER")), 30u);
}

TEST(UbxCatalogue, WrittenValuesReadBackInTheTablesUnits) {
  UbxPayloadWriter pvt(*findUbxMessage("NAV-PVT"));
  // The values go in as degrees, metres and the like, and travel as scaled integers. Each is a
  // whole number of its field's steps, so the tolerance below only has to absorb floating-point
  // error.
  pvt.set("lat", -33.8568)
      .set("lon", 151.2153)
      .set("height", -12.345)
      .set("headMot", 359.99999)
      .set("pDOP", 1.27)
      .set("velD", -250)
      .set("fixType", 3);
  std::string bytes;
  pvt.appendFrame(bytes);
  UbxDecoder decoder;
  ASSERT_TRUE(decoder.decode(frameOf(bytes))) << decoder.error();
  const UbxMessageView& m = decoder.message();
  EXPECT_NEAR(m.value("lat"), -33.8568, 1e-9);
  EXPECT_NEAR(m.value("lon"), 151.2153, 1e-9);
  EXPECT_NEAR(m.value("height"), -12.345, 1e-9);
  EXPECT_NEAR(m.value("headMot"), 359.99999, 1e-9);
  EXPECT_NEAR(m.value("pDOP"), 1.27, 1e-9);
  EXPECT_EQ(m.value("velD"), -250);
  EXPECT_NE(decoder.description().find("3D fix"), std::string::npos);
  // The sign turns into a hemisphere letter: -33.8568 is printed as 33.8568000 S.
  EXPECT_NE(decoder.description().find("latitude 33.8568000 S, longitude 151.2153000 E"),
            std::string::npos)
      << decoder.description();
}

TEST(UbxCatalogue, ValuesOutsideAFieldsRangeAreClamped) {
  UbxPayloadWriter sat(*findUbxMessage("NAV-SAT"), 1);
  // Both values lie beyond one byte. Cut to their low eight bits, -200 would read back as 56 and
  // 300 as 44, so the limits -128 and 255 prove clamping.
  sat.set("numSvs", 1).setInBlock(0, "elev", -200).setInBlock(0, "cno", 300);
  UbxMessageView view{findUbxMessage("NAV-SAT"), sat.payload()};
  EXPECT_EQ(view.blockValue(0, "elev"), -128);
  EXPECT_EQ(view.blockValue(0, "cno"), 255);
}

struct Verdict {
  const char* name;
  std::string frame;
  bool ok;
  const char* text;  // in the description when ok, else in the error
};

TEST(UbxDecoder, VerdictsAndDescriptions) {
  std::string badSum = ubxFrameOf(0x01, 0x61, std::string(4, '\0'));
  // Adding one changes the last checksum byte whatever it was, even 0xFF, which wraps to 0.
  badSum.back() = static_cast<char>(badSum.back() + 1);
  UbxPayloadWriter sat(*findUbxMessage("NAV-SAT"), 1);
  // The count field is independent of the number of blocks given to the writer. Two satellites
  // need 8 + 2 * 12 = 32 bytes, but the payload has 20, which the error text must quote.
  sat.set("numSvs", 2);  // one block given
  std::string wrongCount;
  sat.appendFrame(wrongCount);
  UbxPayloadWriter oneSat(*findUbxMessage("NAV-SAT"), 1);
  // Fields left unset read as zero, hence "0 used" and "elevation 0" in the expected text.
  oneSat.set("numSvs", 1).setInBlock(0, "gnssId", 6).setInBlock(0, "svId", 3);
  std::string navSat;
  oneSat.appendFrame(navSat);
  // No count is set here: the number of extensions has to follow from the length, 40 + 2 * 30 =
  // 100 bytes.
  UbxPayloadWriter ver(*findUbxMessage("MON-VER"), 2);
  ver.setText("swVersion", "ROM CORE 3.01 (107888)")
      .setText("hwVersion", "00080000")
      .setTextInBlock(0, "extension", "PROTVER=18.00")
      .setTextInBlock(1, "extension", "MOD=X");
  std::string monVer;
  ver.appendFrame(monVer);
  // Payloads are built with explicit lengths, or a zero byte would end them early. For CFG-MSG the
  // length decides the meaning: two bytes ask for a rate, three set it. A message with a name but
  // no layout, or with no name at all, still decodes successfully.
  const Verdict verdicts[] = {
      {"wrong checksum", badSum, false, "Invalid Checksum"},
      {"NAV-PVT too short", ubxFrameOf(0x01, 0x07, std::string(90, '\0')), false,
       "NAV-PVT: a length of 90 bytes does not fit"},
      {"NAV-SAT count beside its blocks", wrongCount, false, "NAV-SAT: a length of 20"},
      {"NAV-SAT", navSat, true, "Satellites: 1 in view, 0 used. GLONASS 3: elevation 0,"},
      {"poll", ubxFrameOf(0x0A, 0x04, ""), true, "Poll request for MON-VER"},
      {"CFG-MSG poll", ubxFrameOf(0x06, 0x01, std::string("\x01\x35", 2)), true,
       "Poll request for the rate of NAV-SAT"},
      {"CFG-MSG", ubxFrameOf(0x06, 0x01, std::string("\x01\x07\x00", 3)), true,
       "Set the rate of NAV-PVT on this port to 0"},
      {"ACK-ACK", ubxFrameOf(0x05, 0x01, std::string("\x06\x08", 2)), true,
       "Acknowledged: CFG-RATE."},
      {"ACK-NAK", ubxFrameOf(0x05, 0x00, std::string("\x06\x99", 2)), true,
       "Not acknowledged: CFG-0x99."},
      {"MON-VER", monVer, true,
       "software \"ROM CORE 3.01 (107888)\", hardware \"00080000\", extensions "
       "\"PROTVER=18.00\", \"MOD=X\"."},
      {"named, not decoded", ubxFrameOf(0x0A, 0x09, std::string(60, '\0')), true,
       "UBX MON-HW (0x0A 0x09), 60 bytes"},
      {"unknown class", ubxFrameOf(0x99, 0x01, "ab"), true, "UBX 0x99-0x01 (0x99 0x01), 2 bytes"},
  };
  // One decoder serves all rows, so a refusal must leave nothing behind that spoils the next
  // success.
  UbxDecoder decoder;
  for (const Verdict& v : verdicts) {
    EXPECT_EQ(decoder.decode(frameOf(v.frame)), v.ok) << v.name;
    const std::string& said = v.ok ? decoder.description() : decoder.error();
    EXPECT_NE(said.find(v.text), std::string::npos) << v.name << ": " << said;
  }
}

// Every frame of a capture, read as the receive path reads it.
class Frames : public UbxStreamSplitter::Sink {
 public:
  void text(std::string_view) override {}
  void frame(const UbxFrame& frame) override {
    ++count;
    if (!frame.checksumValid) ++invalid;
    // A frame with a wrong checksum is counted here as well as in invalid, because decode()
    // refuses it.
    if (!decoder.decode(frame)) ++refused;
    // The name belongs to the frame just decoded, so this has to come after decode().
    if (decoder.name() == "NAV-PVT") ++pvt;
  }
  UbxDecoder decoder;
  int count = 0, invalid = 0, refused = 0, pvt = 0;
};

TEST(UbxDecoder, GpsdsU_bloxCapturesDecodeWhole) {
  for (const char* name : {"ublox8-uniqid-monhw.log", "ublox-zed-f9t-ubx_nmea_l5.log"}) {
    std::ifstream in(std::string(EZZ_SOURCE_DIR) + "/tests/ubx/data/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    // The empty braces make a default iterator, which marks the end of the stream.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Frames frames;
    UbxStreamSplitter splitter;
    splitter.feed(bytes, frames);
    splitter.finish(frames);
    // Guards the two checks below, which would also pass if no frame had been found.
    EXPECT_GT(frames.pvt, 0) << name;
    EXPECT_EQ(frames.invalid, 0) << name;
    EXPECT_EQ(frames.refused, 0) << name;
  }
}

}  // namespace
