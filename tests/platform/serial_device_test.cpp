/*
 * Exercises serial devices and virtual ports against real terminals, with the test holding the
 * other end of the line. Bytes go through read() and write() in both directions, and the far end's
 * terminal settings are inspected directly where they matter. The two kinds of port differ when
 * the peer leaves: a serial device reports an error, while a virtual port carries on, drops what
 * nobody reads and serves the next reader. The last tests cover the symbolic link a virtual port
 * can create, and what it must leave alone on disk.
 */
#include "platform/serial_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "../link/test_support.h"
#include "never_stop.h"
#include "platform/virtual_port.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

TEST(SerialDevice, OpensExclusively) {
  TestLine line;
  std::string error;
  auto first = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(SerialDevice::open(line.devicePath, error), nullptr);
  // Destroying the first device gives up its exclusive hold, so the same path can be opened again.
  first.reset();
  EXPECT_NE(SerialDevice::open(line.devicePath, error), nullptr) << error;
}

TEST(SerialDevice, WhatIsNotATerminalOpensButHasNoLineSettings) {
  std::string error;
  EXPECT_EQ(SerialDevice::open("/dev/ezz-no-such-device", error), nullptr);
  EXPECT_FALSE(error.empty());
  // The process id in the name keeps test runs at the same time from sharing a file.
  const std::string file =
      std::filesystem::temp_directory_path() / ("ezz-regular-" + std::to_string(getpid()));
  std::ofstream(file) << "keep";
  for (const std::string& path : {std::string("/dev/null"), file}) {
    auto device = SerialDevice::open(path, error);
    ASSERT_NE(device, nullptr) << error;
    LineConfig config;
    // Opening succeeds for both paths, and the missing terminal shows when the settings are asked
    // for. The error text names the call that failed.
    EXPECT_FALSE(device->getLine(config));
    EXPECT_TRUE(device->lastError().starts_with("tcgetattr: ")) << device->lastError();
  }
  std::ifstream in(file);
  std::string content;
  in >> content;
  // The text is still there, so opening a regular file did not truncate it.
  EXPECT_EQ(content, "keep");
  std::filesystem::remove(file);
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
  // A refused configuration must return false and leave an error text; an accepted one is read
  // back from the device instead of being trusted from the return value.
  EXPECT_EQ(device->setLine(c.config), c.accepted);
  if (c.accepted) {
    LineConfig applied;
    ASSERT_TRUE(device->getLine(applied));
    EXPECT_EQ(applied.baudRate, c.config.baudRate);
    // 1.5 stop bits are the two-stop-bit setting at 5 data bits.
    EXPECT_EQ(applied.stopBits != StopBits::One, c.config.stopBits != StopBits::One);
  } else {
    EXPECT_FALSE(device->lastError().empty());
  }
}

// 14400, 56000, 128000 and 256000 have no speed constant in Linux's termios, yet must read back
// exactly. One and a half stop bits are accepted with 5 data bits and refused with 6 and 8. A rate
// of 0, which means hang up to a terminal, is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSettings,
    testing::Values(LineCase{{110, 8, Parity::None, StopBits::One}, true},
                    LineCase{{9600, 7, Parity::Even, StopBits::Two}, true},
                    LineCase{{14400, 8, Parity::Mark, StopBits::One}, true},
                    LineCase{{56000, 8, Parity::Space, StopBits::One}, true},
                    LineCase{{128000, 5, Parity::Odd, StopBits::One}, true},
                    LineCase{{256000, 8, Parity::None, StopBits::One}, true},
                    LineCase{{230400, 8, Parity::None, StopBits::One}, true},
                    LineCase{{921600, 8, Parity::None, StopBits::One}, true},
                    LineCase{{1000000, 8, Parity::None, StopBits::One}, true},
                    LineCase{{4800, 5, Parity::None, StopBits::OneAndHalf}, true},
                    LineCase{{9600, 8, Parity::None, StopBits::OneAndHalf}, false},
                    LineCase{{9600, 6, Parity::None, StopBits::OneAndHalf}, false},
                    LineCase{{0, 8, Parity::None, StopBits::One}, false}));

TEST(SerialDevice, SettingTheLineKeepsHardwareFlowControlAndEndsXonXoff) {
  TestLine line;
  termios before{};
  tcgetattr(line.farFd, &before);
  // Both kinds of flow control are switched on before the device is opened, through farFd, which
  // reaches the same terminal settings. setLine() must then keep the first and clear the second.
  before.c_cflag |= CRTSCTS;
  before.c_iflag |= IXON | IXOFF | IXANY;
  tcsetattr(line.farFd, TCSANOW, &before);
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  ASSERT_TRUE(device->setLine({4800, 8, Parity::None, StopBits::One}));
  termios after{};
  tcgetattr(line.farFd, &after);
  EXPECT_TRUE(after.c_cflag & CRTSCTS);
  EXPECT_EQ(after.c_iflag & (IXON | IXOFF | IXANY), 0u);
  // Without ICANON bytes arrive before a line is complete, and without ECHO they are not sent back
  // to the peer.
  EXPECT_FALSE(after.c_lflag & (ICANON | ECHO));  // raw all the same
}

// The peer's end of a device line, or a virtual port's far end: XOFF (0x13) and XON (0x11) from
// there must arrive as data and must not stop what we send.
void expectFlowControlBytesAreData(SerialDevice& device, const TestEnd& peer) {
  // The last byte is an XOFF with no XON behind it. If the terminal obeyed it, the write further
  // down would be held back and the peer would read nothing.
  const std::string binary = "\xb5\x62\x13\x11\x13";
  peer.write(binary);
  std::string got;
  char buffer[64];
  // A read may return part of the bytes, so the pieces are gathered over at most ten reads.
  for (int i = 0; i < 10 && got.size() < binary.size(); ++i) {
    const int n = device.read(buffer, static_cast<int>(sizeof buffer));
    ASSERT_GE(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, binary);
  int written = 0;
  ASSERT_TRUE(device.write(binary.data(), static_cast<int>(binary.size()), written, kNeverStop));
  EXPECT_EQ(peer.read(binary.size(), 1s), binary);
}

TEST(SerialDevice, XonXoffBytesAreDataBothWays) {
  TestLine line;
  termios linuxDefault{};
  tcgetattr(line.farFd, &linuxDefault);
  // IXON is set explicitly, so the test does not depend on the state a new terminal starts in.
  // setLine() has to clear it.
  linuxDefault.c_iflag |= IXON;
  tcsetattr(line.farFd, TCSANOW, &linuxDefault);
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  ASSERT_TRUE(device->setLine({9600, 8, Parity::None, StopBits::One}));
  expectFlowControlBytesAreData(*device, *line.near);
}

TEST(VirtualPort, XonXoffBytesAreDataBothWays) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  auto peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  // No line settings are applied here: a virtual port must be raw as soon as it is created.
  expectFlowControlBytesAreData(*port, *peer);
}

TEST(VirtualPort, APlainBlockingReadOfTheFarEndWaitsForData) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  const int reader = ::open(port->path().c_str(), O_RDWR | O_NOCTTY);  // as `cat` opens it
  ASSERT_GE(reader, 0);
  // A value read() cannot return, so a result of -1, 0 or 1 is known to come from the call.
  ssize_t got = -2;
  char byte = 0;
  std::thread peer([&] { got = ::read(reader, &byte, 1); });
  // Gives the thread time to block in read() while there is no data. A far end that reported the
  // end of file would return 0 during this pause.
  std::this_thread::sleep_for(100ms);
  int written = 0;
  ASSERT_TRUE(port->write("$", 1, written, kNeverStop));
  // got and byte belong to the thread until it has been joined.
  peer.join();
  EXPECT_EQ(got, 1);  // not 0, the end of file
  EXPECT_EQ(byte, '$');
  close(reader);
}

TEST(VirtualPort, AReaderThatAttachesLateGetsNoBacklog) {
  std::string error;
  auto port = VirtualPort::create("", error);
  ASSERT_NE(port, nullptr) << error;
  int written = 0;
  const std::string pass = "$GPTXT,old*00\r\n";
  // These writes report success although nobody has the far end open. Their 100 * 15 = 1500 bytes
  // must be gone by the time a reader attaches.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(port->write(pass.data(), static_cast<int>(pass.size()), written, kNeverStop));
  }
  auto peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(port->write("$NEW\r\n", 6, written, kNeverStop));
  // Asks for far more than was sent and waits 300 ms, so leftover old lines would show up in front
  // of the new one.
  EXPECT_EQ(peer->read(1000, 300ms), "$NEW\r\n");
  // What a reader left unread does not greet the next one either.
  ASSERT_TRUE(port->write("$UNREAD\r\n", 9, written, kNeverStop));
  peer.reset();
  // Written between two readers, so neither this line nor the unread one may reach the next.
  ASSERT_TRUE(port->write(pass.data(), static_cast<int>(pass.size()), written, kNeverStop));
  peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(port->write("$NEXT\r\n", 7, written, kNeverStop));
  EXPECT_EQ(peer->read(1000, 300ms), "$NEXT\r\n");
}

TEST(SerialDevice, SilentReadEndsEmptyAfterItsTimeOut) {
  TestLine line;
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  char buffer[128];
  const auto start = Clock::now();
  // Silence gives 0, which keeps it apart from -1 for a lost line.
  EXPECT_EQ(device->read(buffer, 128), 0);
  // Just the lower bound is checked; a busy machine can make the read last longer.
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
    // Asks for 4 bytes at a time while 10 are waiting: at best 4, 4 and 2. The last read asks for
    // more than is left and must still hand over the rest.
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
  // Closes the peer's end. The read must now fail, unlike a virtual port's, which treats an absent
  // peer as silence.
  line.near.reset();
  char buffer[16];
  EXPECT_EQ(device->read(buffer, 16), -1);
}

TEST(SerialDevice, StalledWriteEndsOnStop) {
  TestLine line;  // the test never reads: the write stalls once the buffers are full
  std::string error;
  auto device = SerialDevice::open(line.devicePath, error);
  ASSERT_NE(device, nullptr) << error;
  // 1 MiB is more than the terminal's buffers hold, so the write cannot finish while the peer
  // reads nothing.
  const std::string big(1 << 20, 'x');
  std::atomic<bool> stop = false;
  int written = -1;
  std::thread writer([&] {
    EXPECT_FALSE(device->write(big.data(), static_cast<int>(big.size()), written,
                               [&] { return stop.load(); }));
  });
  // Long enough for the buffers to fill, so that the stop meets a write that is already waiting.
  std::this_thread::sleep_for(200ms);
  const auto stopped = Clock::now();
  stop = true;
  writer.join();
  // The stop request has to be looked at while the write is stalled, not just when it begins;
  // otherwise join() would hang.
  EXPECT_LT(Clock::now() - stopped, 300ms);
  // written is filled in even though write() returned false. It lies strictly between 0 and the
  // full 1048576, so the caller can tell how much went out.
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
  // The carriage return and line feed arrive unchanged, as no output processing is applied to
  // them.
  EXPECT_EQ(peer->read(4, 1s), "$A\r\n");
  peer->write("$B\r\n\xb0");
  char buffer[128];
  const int n = port->read(buffer, 128);
  // A failed read gives -1, which would turn into a huge length when converted to size_t, so it is
  // raised to 0 first. The byte 0xb0 checks that the eighth bit survives.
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
  // 30 s for 1000 writes allows 30 ms each on average, so a write that waited long for space would
  // exceed it.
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
  // A peer that has gone reads as silence, 0 and not -1, and the port stays usable for the one
  // that opens the same path next.
  EXPECT_EQ(port->read(buffer, 8), 0);
  peer = TestEnd::open(port->path());
  ASSERT_NE(peer, nullptr);
  peer->write("ok");
  EXPECT_EQ(port->read(buffer, 2), 2);
}

TEST(VirtualPort, LinkIsMadeKeptFromOthersAndRemoved) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ezz-link-" + std::to_string(getpid()));
  std::filesystem::create_directory(folder);
  const std::string link = folder / "gps";
  // Stands in the folder as somebody else's file. It must survive the whole test, as the listing
  // at the end confirms.
  std::ofstream(link + ".new") << "someone's";  // a name the link once used for its change
  std::string error;
  auto first = VirtualPort::create(link, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(std::filesystem::read_symlink(link), first->path());
  // A live virtual port's link is not taken.
  EXPECT_EQ(VirtualPort::create(link, error), nullptr);
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  EXPECT_EQ(std::filesystem::read_symlink(link), first->path());
  first.reset();
  // symlink_status() looks at the link itself. Following it would report a dangling link as absent
  // too, and a link left behind would go unnoticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  // A stale link (its pseudo-terminal is gone) is replaced.
  std::filesystem::create_symlink("/dev/pts/2147483647", link);
  // The link now leads to a terminal that does not exist, so it belongs to no live port and may be
  // taken over.
  auto second = VirtualPort::create(link, error);
  ASSERT_NE(second, nullptr) << error;
  EXPECT_EQ(std::filesystem::read_symlink(link), second->path());
  second.reset();
  // Nothing else in the folder was touched or left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  // Exactly the foreign file is left, so the second port has removed its link and no temporary
  // name remains.
  EXPECT_EQ(names, std::vector<std::string>{"gps.new"});
  std::filesystem::remove_all(folder);
}

TEST(VirtualPort, AnOrdinaryFileAtTheLinkPathIsLeftAlone) {
  const std::string path =
      std::filesystem::temp_directory_path() / ("ezz-file-" + std::to_string(getpid()));
  std::ofstream(path) << "keep";
  std::string error;
  // Unlike a stale link, a regular file is not replaced: creation fails with an error text, and
  // the contents stay as they were.
  EXPECT_EQ(VirtualPort::create(path, error), nullptr);
  EXPECT_FALSE(error.empty());
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
  std::filesystem::remove(path);
}

}  // namespace
