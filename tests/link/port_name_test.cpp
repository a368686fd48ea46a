#include "link/port_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ComPortMap, DefaultsAreAVirtualCom1AndTheSerialDevices) {
  const ComPortMap map;
  EXPECT_EQ(map.at(0).text(), "pty");
  EXPECT_EQ(map.at(1).text(), "/dev/ttyS1");
  EXPECT_EQ(map.at(2).text(), "/dev/ttyS2");
  EXPECT_EQ(map.at(3).text(), "/dev/ttyS3");
}

TEST(PortName, ReadsTheThreeForms) {
  PortName name;
  std::string error;
  ASSERT_TRUE(parsePortName("pty", name, error));
  EXPECT_TRUE(name.virtualPort);
  EXPECT_EQ(name.path, "");
  ASSERT_TRUE(parsePortName("pty:/tmp/gps", name, error));
  EXPECT_TRUE(name.virtualPort);
  EXPECT_EQ(name.path, "/tmp/gps");
  ASSERT_TRUE(parsePortName("/dev/ttyUSB0", name, error));
  EXPECT_FALSE(name.virtualPort);
  EXPECT_EQ(name.path, "/dev/ttyUSB0");
  EXPECT_FALSE(parsePortName("", name, error));
  EXPECT_FALSE(parsePortName("pty:", name, error));
}

TEST(ComPortMap, TakesItsOptionsAndLeavesTheRest) {
  ComPortMap map;
  std::vector<std::string> args = {"--no-splash", "--com2", "pty:/tmp/x", "--com1=/dev/ttyUSB0",
                                   "--com4",      "pty",    "other"};
  std::string error;
  ASSERT_TRUE(map.takeOptions(args, error)) << error;
  EXPECT_EQ(args, (std::vector<std::string>{"--no-splash", "other"}));
  EXPECT_EQ(map.at(0).text(), "/dev/ttyUSB0");
  EXPECT_EQ(map.at(1).text(), "pty:/tmp/x");
  EXPECT_EQ(map.at(2).text(), "/dev/ttyS2");
  EXPECT_EQ(map.at(3).text(), "pty");
}

TEST(ComPortMap, BadOptionsChangeNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--com1", "/dev/ttyUSB0", "--com2"}, {"--com3="}, {"--com1", "pty:"}};
  for (const auto& original : cases) {
    ComPortMap map;
    auto args = original;
    std::string error;
    EXPECT_FALSE(map.takeOptions(args, error)) << original.back();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(args, original);
    EXPECT_EQ(map.at(0).text(), "pty");
  }
  ComPortMap map;
  std::string error;
  EXPECT_FALSE(map.set(5, "pty", error));
}

}  // namespace
