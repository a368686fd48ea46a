// `decode --ubx`: frames and lines of a binary capture, one JSON object each.
#include "cli/ubx_decode_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "ubx/ubx_payload.h"

namespace {

// Runs a capture held in memory through the UBX decoding and reads the output back as one JSON
// object per line. The tests build their frames with UbxPayloadWriter, mix them with text lines,
// and compare the objects by position, so the order of the stream is checked along with the
// fields. Output that is not JSON makes the parse throw, which fails the test.
std::vector<nlohmann::json> decodedCapture(const std::string& bytes) {
  std::istringstream in(bytes);
  std::ostringstream out;
  decodeUbxCapture(in, out, false);
  std::vector<nlohmann::json> objects;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

TEST(DecodeUbx, CommentsFramesAndLinesInStreamOrder) {
  // The 2 is the number of satellite blocks: 8 bytes of head and 2 * 12 of blocks give the length
  // of 32 expected below.
  UbxPayloadWriter sat(*findUbxMessage("NAV-SAT"), 2);
  sat.set("iTOW", 1000).set("version", 1).set("numSvs", 2);
  sat.setInBlock(0, "gnssId", 0)
      .setInBlock(0, "svId", 7)
      .setInBlock(0, "cno", 44)
      .setInBlock(0, "elev", 61)
      .setInBlock(0, "azim", 301)
      .setInBlock(0, "flags", 0x0F);
  sat.setInBlock(1, "gnssId", 6)
      .setInBlock(1, "svId", 3)
      .setInBlock(1, "elev", -2)
      .setInBlock(1, "flags", 0x04);
  // Comment lines ahead of the data give no object, which is why four are expected and not six.
  std::string capture = "# Name: test\r\n#\n";
  sat.appendFrame(capture);
  capture += "$GPGGA,120000.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,0.0,M,,*5F\r\n";
  capture += "# not a comment once data has begun\n";
  UbxPayloadWriter pvt(*findUbxMessage("NAV-PVT"));
  pvt.set("lat", 48.1173).set("lon", -11.5).set("hMSL", 545.4).set("pDOP", 1.5);
  pvt.appendFrame(capture);
  // The last byte belongs to the checksum, so the payload stays intact and the frame is still
  // named, but marked invalid.
  capture.back() = static_cast<char>(capture.back() + 1);  // a wrong checksum

  const std::vector<nlohmann::json> objects = decodedCapture(capture);
  ASSERT_EQ(objects.size(), 4u);
  const nlohmann::json& satellites = objects[0];
  EXPECT_EQ(satellites["message"], "NAV-SAT");
  EXPECT_EQ(satellites["class"], 1);
  EXPECT_EQ(satellites["id"], 0x35);
  EXPECT_EQ(satellites["length"], 32);
  EXPECT_EQ(satellites["checksum"], "valid");
  const nlohmann::json& svs = satellites["fields"]["svs"];
  ASSERT_EQ(svs.size(), 2u);
  EXPECT_EQ(svs[0]["svId"], 7);
  EXPECT_EQ(svs[0]["azim"], 301);
  // The used flag is bit 3 of flags, 0x08: set in 0x0F, clear in the 0x04 of the second satellite.
  EXPECT_EQ(svs[0]["used"], true);
  EXPECT_EQ(svs[1]["gnssId"], 6);
  EXPECT_EQ(svs[1]["elev"], -2);
  EXPECT_EQ(svs[1]["used"], false);
  EXPECT_EQ(objects[1]["received"], "GGA");
  EXPECT_EQ(objects[2]["ok"], false);  // the "#" line after data: decoded, and refused
  EXPECT_EQ(objects[3]["message"], "NAV-PVT");
  EXPECT_EQ(objects[3]["checksum"], "invalid");
  EXPECT_EQ(objects[3]["ok"], false);
}

TEST(DecodeUbx, FieldsInDegreesMetresAndU_bloxUnits) {
  UbxPayloadWriter pvt(*findUbxMessage("NAV-PVT"));
  // Scaled fields are given in degrees and metres, and the writer turns them into the integers of
  // the frame. A latitude travels in steps of 1e-7 degrees, so -33.8568 becomes -338568000 and
  // comes back within the 1e-9 allowed below.
  pvt.set("iTOW", 129618000)
      .set("lat", -33.8568)
      .set("lon", 151.2153)
      .set("height", 40.125)
      .set("hMSL", 20.5)
      .set("gSpeed", 1234)
      .set("headMot", 271.5)
      .set("pDOP", 1.27)
      .set("fixType", 3)
      .set("numSV", 9);
  std::string frame;
  pvt.appendFrame(frame);
  const nlohmann::json fields = decodedCapture(frame).at(0)["fields"];
  EXPECT_EQ(fields["iTOW"], 129618000);
  EXPECT_NEAR(fields["lat"].get<double>(), -33.8568, 1e-9);
  EXPECT_NEAR(fields["lon"].get<double>(), 151.2153, 1e-9);
  EXPECT_NEAR(fields["height"].get<double>(), 40.125, 1e-9);
  EXPECT_NEAR(fields["hMSL"].get<double>(), 20.5, 1e-9);
  EXPECT_EQ(fields["gSpeed"], 1234);
  EXPECT_NEAR(fields["headMot"].get<double>(), 271.5, 1e-9);
  EXPECT_NEAR(fields["pDOP"].get<double>(), 1.27, 1e-9);
  // Reserved bytes are part of the frame but are not listed among the fields.
  EXPECT_FALSE(fields.contains("reserved1"));
}

}  // namespace
