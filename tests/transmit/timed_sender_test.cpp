/*
 * Runs the timed sender thread over real serial links in real time. A test fills SenderParams with
 * a text or an open file, starts the sender, reads from the far end, and then stops it or lets a
 * pass limit end it. The link carries the stop request and the wait for the thread, while the
 * target collects echoes and notices. Since the clock is real, time limits have slack: pauses are
 * checked from below and reactions to a stop from above.
 */
#include "transmit/timed_sender.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "../link/test_support.h"
#include "platform/serial_device.h"
#include "transmit/sample_sentences.h"
#include "transmit/send_preparation.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kTwoSamples =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n";

// A link on a virtual port with the test holding the far end.
class SenderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
    peer = TestEnd::open(link.portRecord()->handle->path());
    ASSERT_NE(peer, nullptr);
  }

  std::string tempFile(const std::string& name, std::string_view bytes) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("ezz-sender-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    files.push_back(path);
    return path;
  }
  // Disconnecting comes first, so no sender is still using the files when they are deleted.
  void TearDown() override {
    link.disconnect();
    for (const auto& path : files) std::filesystem::remove(path);
  }

  // Takes the port record from the link, so the link must be connected first. The pass limit is
  // left at its default, with which a run repeats until stopped.
  SenderParams textParams(std::string text, int intervalMs) {
    SenderParams params;
    params.window = &target;
    params.port = link.portRecord();
    params.text = std::move(text);
    params.intervalMs = intervalMs;
    return params;
  }
  // The file is opened here for the first pass; the path goes along because later passes open it
  // again.
  SenderParams fileParams(const std::string& path, int intervalMs) {
    SenderParams params;
    params.fileMode = true;
    params.window = &target;
    params.port = link.portRecord();
    params.file = openSendFile(path);
    params.path = path;
    params.intervalMs = intervalMs;
    return params;
  }

  RecordingTarget target;
  SerialSettings settings;
  SerialLink link{ComPortMap{}, target};
  std::unique_ptr<TestEnd> peer;
  std::vector<std::string> files;
};

// Arrival times are taken after each read returns, so a late first reading can make a 100 ms pause
// look shorter; 90 ms allows for that. A fourth pass may begin before the stop, so at least three
// echoes are expected, not exactly three.
TEST_F(SenderTest, RepeatsTheSamePassWithAPauseBetween) {
  ASSERT_TRUE(startSender(link, textParams(kTwoSamples, 100)));
  std::vector<Clock::time_point> arrivals;
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(peer->read(110, 2s), kTwoSamples) << "pass " << pass;
    arrivals.push_back(Clock::now());
  }
  link.requestStop();
  link.waitForSender();
  EXPECT_GE(arrivals[1] - arrivals[0], 90ms);
  EXPECT_GE(arrivals[2] - arrivals[1], 90ms);
  EXPECT_EQ(target.senderEndedCount(), 0);
  const auto echoes = target.texts(ReceiveTextKind::Echoed);
  ASSERT_GE(echoes.size(), 3u);
  for (const auto& echo : echoes) EXPECT_EQ(echo, kTwoSamples);
}

// A letter every 50 bytes makes lost or swapped blocks visible. With no CR or Ctrl-Z in the
// content, text mode changes nothing, and 1300 bytes split into 512, 512 and 276. The second pass
// starts again with a full block.
TEST_F(SenderTest, FileGoesOutInBlocksOf512EveryPass) {
  std::string content(1300, 'x');
  for (std::size_t i = 0; i < content.size(); i += 50) content[i] = static_cast<char>('A' + i % 26);
  SenderParams params = fileParams(tempFile("1300", content), 100);
  params.passLimit = 2;
  ASSERT_TRUE(startSender(link, std::move(params)));
  EXPECT_EQ(peer->read(2600, 3s), content + content);
  link.waitForSender();
  std::vector<std::size_t> sizes;
  for (const auto& echo : target.texts(ReceiveTextKind::Echoed)) sizes.push_back(echo.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{512, 512, 276, 512, 512, 276}));
  EXPECT_EQ(target.senderEndedCount(), 1);
}

// The CRs are dropped and reading ends at Ctrl-Z, so $C is not sent. The null window means that
// the blocks are written without an echo.
TEST_F(SenderTest, FileIsReadInTextMode) {
  const std::string path = tempFile("crlf", std::string("$A\r\n$B\r\n\x1a$C\r\n"));
  auto file = openSendFile(path);
  ASSERT_EQ(sendFileBlocks(*file, *link.portRecord(), nullptr, link), 1);
  EXPECT_EQ(peer->drain(200ms), "$A\n$B\n");
  EXPECT_TRUE(target.texts(ReceiveTextKind::Echoed).empty());
}

TEST_F(SenderTest, SingleTextSendWritesThenEchoes) {
  EXPECT_EQ(sendTextOnce(link, expandLineEnds("A\nB"), &target), 1);
  EXPECT_EQ(peer->read(4, 1s), "A\r\nB");
  EXPECT_EQ(target.joined(ReceiveTextKind::Echoed), "A\r\nB");
  EXPECT_EQ(link.portRecord()->bytesWritten, 4);
}

// The 3 s pause is ten times the limit checked below, so a sender that slept through its pause
// would fail. The drain then shows that no second pass followed.
TEST_F(SenderTest, StopDuringThePauseEndsTheSenderAtOnce) {
  ASSERT_TRUE(startSender(link, textParams("$X\r\n", 3000)));
  EXPECT_EQ(peer->read(4, 1s), "$X\r\n");
  const auto stopped = Clock::now();
  link.requestStop();
  link.waitForSender();
  EXPECT_LT(Clock::now() - stopped, 300ms);
  EXPECT_EQ(peer->drain(200ms), "");
  EXPECT_EQ(target.senderEndedCount(), 0);
}

// The file is deleted once the first pass has arrived, and the next pass fails to open it. Waiting
// for the ended message first ensures that the notice is there to be read.
TEST_F(SenderTest, AFileThatCannotBeReopenedEndsTheRunWithANotice) {
  const std::string path = tempFile("vanishing", "$A\r\n");
  ASSERT_TRUE(startSender(link, fileParams(path, 100)));
  EXPECT_EQ(peer->read(2, 1s), "$A");
  std::filesystem::remove(path);
  ASSERT_TRUE(target.waitUntil([&] { return target.senderEndedCount() == 1; }));
  link.waitForSender();
  const auto notices = target.texts(ReceiveTextKind::Notice);
  ASSERT_EQ(notices.size(), 2u);  // the virtual port's, then ours
  EXPECT_NE(notices[1].find(path), std::string::npos);
  EXPECT_TRUE(target.posts().back().highlight);
}

TEST_F(SenderTest, PassLimitEndsTheRunByItself) {
  SenderParams params = textParams("$P\r\n", 100);
  params.passLimit = 3;
  ASSERT_TRUE(startSender(link, std::move(params)));
  ASSERT_TRUE(target.waitUntil([&] { return target.senderEndedCount() == 1; }));
  // Exactly three passes, 12 bytes, have arrived, and nothing follows within the 300 ms.
  EXPECT_EQ(peer->drain(300ms), "$P\r\n$P\r\n$P\r\n");
}

// A "device" whose other side the test holds and never reads: writes stall.
class StalledLineTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ComPortMap map;
    ASSERT_TRUE(map.set(1, line.devicePath, error));
    link = std::make_unique<SerialLink>(map, target);
    ASSERT_EQ(link->connect(0, &settings), PortOpenError::None);
  }

  // The line and target are declared before the link so that they outlive it.
  TestLine line;
  RecordingTarget target;
  SerialSettings settings;
  std::unique_ptr<SerialLink> link;
};

TEST_F(StalledLineTest, StopCutsAStalledWriteShort) {
  SenderParams params;
  params.window = &target;
  params.port = link->portRecord();
  params.text = std::string(1 << 20, 'x');
  ASSERT_TRUE(startSender(*link, std::move(params)));
  // Gives the sender time to fill the line and block in its write, so that the stop meets a
  // stalled write and not a sender that is just starting.
  std::this_thread::sleep_for(200ms);
  const auto stopped = Clock::now();
  link->requestStop();
  link->waitForSender();
  EXPECT_LT(Clock::now() - stopped, 300ms);
}

// The time limit covers disconnect as a whole, including ending a sender that is blocked in a
// write.
TEST_F(StalledLineTest, NothingIsWrittenAfterDisconnect) {
  SenderParams params;
  params.window = &target;
  params.port = link->portRecord();
  params.text = std::string(100000, 'x');
  params.intervalMs = 100;
  ASSERT_TRUE(startSender(*link, std::move(params)));
  line.near->read(50000, 1s);  // let some go, then leave the line stalled
  const auto start = Clock::now();
  link->disconnect();
  EXPECT_LT(Clock::now() - start, 300ms);
  line.near->drain(100ms);  // what was in the line before Disconnect
  EXPECT_EQ(line.near->drain(300ms), "");
}

// A line that needs 400 ms to put out what was written, as a slow UART does.
class SlowLine : public SerialDevice {
 public:
  explicit SlowLine(int fd) : SerialDevice(fd, "slow line", false) {}

 protected:
  // The first query starts a 400 ms period in which one byte is reported as not yet out. The query
  // that ends the period clears the start time, so the next pass gets a full 400 ms of its own.
  // The start time is mutable because this query is const.
  int undeliveredCount() const override {
    const auto now = Clock::now();
    if (!busySince_) busySince_ = now;
    if (now - *busySince_ < 400ms) return 1;
    busySince_.reset();
    return 0;
  }

 private:
  mutable std::optional<Clock::time_point> busySince_;
};

// The sender writes to the slow record while the link supplies the stop state, so the two need not
// belong to the same port.
TEST(TimedSender, ThePauseStartsOnceThePassIsOnTheLine) {
  TestLine line;
  RecordingTarget target;
  SerialLink link(ComPortMap{}, target);  // for its flags only
  const SerialSettings settings;
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  // The sender thread uses this local record through a pointer, so the test waits for the sender
  // before the record goes out of scope.
  PortRecord slow;
  slow.config.baudRate = 9600;
  slow.handle =
      std::make_unique<SlowLine>(::open(line.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  SenderParams params;
  params.port = &slow;
  params.text = "$A\r\n";
  params.intervalMs = 100;
  params.passLimit = 2;
  ASSERT_TRUE(startSender(link, std::move(params)));
  ASSERT_EQ(line.near->read(4, 2s), "$A\r\n");
  const auto first = Clock::now();
  ASSERT_EQ(line.near->read(4, 2s), "$A\r\n");
  // The expected gap is 500 ms; accepting 400 leaves room for a first reading taken up to 100 ms
  // late. A pause counted from the write alone would give about 100 ms.
  EXPECT_GE(Clock::now() - first, 400ms);  // 400 ms on the line, then the 100 ms pause
  link.waitForSender();
}

}  // namespace
