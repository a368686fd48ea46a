#include "platform/serial_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "../serial/test_support.h"
#include "platform/virtual_port.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const StopRequested kNeverStop = [] { return false; };

TEST(SerialDevice, OpensExclusively) {
  TestLine line;
  std::string error;
  auto first = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(SerialDevice::open(line.devicePath, error), nullptr);
  first.reset();
  EXPECT_NE(SerialDevice::open(line.devicePath, error), nullptr) << error;
}

TEST(SerialDevice, RefusesWhatIsNotATerminal) {
  std::string error;
  EXPECT_EQ(SerialDevice::open("/dev/ezz-no-such-device", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(SerialDevice::open("/dev/null", error), nullptr);
}

struct LineCase {
  LineConfig config;
  bool accepted;
};

class LineSettings : public testing::TestWithParam<LineCase> {};

TEST_P(LineSettings, AreAppliedOrRefused) {
  TestLine line;
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  const LineCase& c = GetParam();
  EXPECT_EQ(device->setLine(c.config), c.accepted);
  if (c.accepted) {
    LineConfig applied;
    ASSERT_TRUE(device->getLine(applied));
    EXPECT_EQ(applied.baudRate, c.config.baudRate);
    EXPECT_EQ(applied.stopBits, c.config.stopBits);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSettings,
                         testing::Values(LineCase{{110, 8, kNoParity, kOneStopBit}, true},
                                         LineCase{{9600, 7, kEvenParity, kTwoStopBits}, true},
                                         LineCase{{14400, 8, kMarkParity, kOneStopBit}, true},
                                         LineCase{{56000, 8, kSpaceParity, kOneStopBit}, true},
                                         LineCase{{128000, 5, kOddParity, kOneStopBit}, true},
                                         LineCase{{256000, 8, kNoParity, kOneStopBit}, true},
                                         LineCase{{9600, 8, kNoParity, kOne5StopBits}, false},
                                         LineCase{{0, 8, kNoParity, kOneStopBit}, false}));

TEST(SerialDevice, SettingTheLineKeepsFlowControlAsTheDriverHadIt) {
  TestLine line;
  termios before{};
  tcgetattr(line.farFd, &before);
  before.c_cflag |= CRTSCTS;
  before.c_iflag |= IXON | IXOFF;
  tcsetattr(line.farFd, TCSANOW, &before);
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  ASSERT_TRUE(device->setLine({4800, 8, kNoParity, kOneStopBit}));
  termios after{};
  tcgetattr(line.farFd, &after);
  EXPECT_TRUE(after.c_cflag & CRTSCTS);
  EXPECT_EQ(after.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_FALSE(after.c_lflag & (ICANON | ECHO));  // raw all the same
}

TEST(SerialDevice, SilentReadEndsEmptyAfterItsTimeOut) {
  TestLine line;
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  char buffer[128];
  const auto start = Clock::now();
  EXPECT_EQ(device->read(buffer, 128), 0);
  EXPECT_GE(Clock::now() - start, 138ms);
}

TEST(SerialDevice, ReadReturnsAsSoonAsTheCountArrived) {
  TestLine line;
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  line.near->write("0123456789");
  char buffer[128];
  std::string got;
  while (got.size() < 10) {
    const int n = device->read(buffer, 4);
    ASSERT_GE(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "0123456789");
}

TEST(SerialDevice, ReadFailsWhenTheOtherSideIsGone) {
  TestLine line;
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  line.near.reset();
  char buffer[16];
  EXPECT_EQ(device->read(buffer, 16), -1);
}

TEST(SerialDevice, StalledWriteEndsOnStop) {
  TestLine line;  // the test never reads: the write stalls once the buffers are full
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  const std::string big(1 << 20, 'x');
  std::atomic<bool> stop = false;
  int written = -1;
  std::thread writer([&] {
    EXPECT_FALSE(device->write(big.data(), static_cast<int>(big.size()), written,
                               [&] { return stop.load(); }));
  });
  std::this_thread::sleep_for(200ms);
  const auto stopped = Clock::now();
  stop = true;
  writer.join();
  EXPECT_LT(Clock::now() - stopped, 300ms);
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(big.size()));
}

TEST(VirtualPort, FarEndIsRawAndCarriesBothWays) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  auto peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  int written = 0;
  ASSERT_TRUE(port->write("$A\r\n", 4, written, kNeverStop));
  EXPECT_EQ(peer->read(4, 1s), "$A\r\n");
  peer->write("$B\r\n\xb0");
  char buffer[128];
  const int n = port->read(buffer, 128);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max(n, 0))), "$B\r\n\xb0");
  // Nothing that was sent comes back as received.
  EXPECT_EQ(port->read(buffer, 128), 0);
}

TEST(VirtualPort, NobodyReadingNeverStallsTheWriter) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  const std::string pass(110, 'x');
  const auto start = Clock::now();
  for (int i = 0; i < 1000; ++i) {  // 110 KB, far more than the line holds
    int written = 0;
    ASSERT_TRUE(port->write(pass.data(), 110, written, kNeverStop));
  }
  EXPECT_LT(Clock::now() - start, 30s);
}

TEST(VirtualPort, APeerThatComesAndGoesIsNoError) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  auto peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  peer.reset();
  char buffer[8];
  EXPECT_EQ(port->read(buffer, 8), 0);
  peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  peer->write("ok");
  EXPECT_EQ(port->read(buffer, 2), 2);
}

TEST(VirtualPort, LinkIsMadeReplacedAndRemoved) {
  const std::string link =
      std::filesystem::temp_directory_path() / ("ezz-link-" + std::to_string(getpid()));
  std::filesystem::remove(link);
  std::string error;
  auto first = VirtualPort::create(link, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(std::filesystem::read_symlink(link), first->path());
  auto second = VirtualPort::create(link, error);  // a link of ours is replaced
  ASSERT_NE(second, nullptr) << error;
  EXPECT_EQ(std::filesystem::read_symlink(link), second->path());
  first.reset();  // no longer its link: left in place
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(VirtualPort, AnOrdinaryFileAtTheLinkPathIsLeftAlone) {
  const std::string path =
      std::filesystem::temp_directory_path() / ("ezz-file-" + std::to_string(getpid()));
  std::ofstream(path) << "keep";
  std::string error;
  EXPECT_EQ(VirtualPort::create(path, error), nullptr);
  EXPECT_FALSE(error.empty());
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
  std::filesystem::remove(path);
}

}  // namespace
