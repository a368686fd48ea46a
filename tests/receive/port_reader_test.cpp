/*
 * Runs the receiving threads on virtual serial ports: the test writes into the far end, and a
 * recording target collects raw chunks and decoded sentences. A link has to be connected before
 * receiving is started on it, and disconnect ends the receiving. Raw bytes are posted as they
 * come, while sentences pass through a hand-over to a decoding thread, so the two kinds are waited
 * for separately. Further tests cover stopping under load, reconnecting, a vanished device and the
 * text log.
 */
#include "receive/port_reader.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../link/test_support.h"
#include "receive/receive_log.h"
#include "recorded_posts.h"

using namespace std::chrono_literals;

namespace {

// Linux lists one directory entry per thread of the process here, so this counts the test's own
// threads as well. Only differences between two calls mean anything.
int threadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// A connected link on a virtual port, receiving, with the test writing into the far end.
class ReceiveTest : public testing::Test {
 protected:
  void SetUp() override { connect(); }
  // Also called by a test to connect again after a disconnect. The far end is opened last because
  // its path comes from the port record that connecting creates.
  void connect() {
    ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
    ASSERT_EQ(startReceiving(link, 0), 0);
    peer = TestEnd::open(link.portRecord()->handle->path());
    ASSERT_NE(peer, nullptr);
  }
  // Counts bytes over all chunks joined, because where one chunk ends and the next begins depends
  // on timing.
  bool receivedAtLeast(std::size_t count) {
    return target.waitUntil(
        [&] { return target.joined(ReceiveTextKind::Received).size() >= count; });
  }

  // The link is built with a reference to the target, so the target has to be declared before it.
  // Members are destroyed in reverse order, so it also outlives the link.
  RecordingTarget target;
  SerialSettings settings;
  SerialLink link{ComPortMap{}, target};
  std::unique_ptr<TestEnd> peer;
};

TEST_F(ReceiveTest, ChunksArePostedRawAndSentencesDecoded) {
  peer->write(kGga + "\r\n");
  ASSERT_TRUE(receivedAtLeast(kGga.size() + 2));
  ASSERT_TRUE(target.waitUntil([&] { return !target.texts(ReceiveTextKind::Decoded).empty(); }));
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), kGga + "\r\n");
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded), std::vector<std::string>{kGgaPost});
}

TEST_F(ReceiveTest, ThreeHundredBytesAtOnceArriveInOrderInChunksOf128AtMost) {
  std::string data;
  for (int i = 0; i < 300; ++i) data.push_back(static_cast<char>('A' + i % 26));
  peer->write(data);
  ASSERT_TRUE(receivedAtLeast(300));
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), data);
  // With at most 128 bytes each, the 300 bytes need three chunks or more; the exact number is left
  // open.
  for (const auto& chunk : target.texts(ReceiveTextKind::Received)) EXPECT_LE(chunk.size(), 128u);
}

TEST_F(ReceiveTest, SentenceSplitAcrossChunksIsDecodedOnceWhole) {
  peer->write("$GPGGA,123519,4807.0");
  ASSERT_TRUE(receivedAtLeast(20));  // the first part went out as a chunk of its own
  // The pause lets the reader deal with the first 20 bytes before the rest comes, so the sentence
  // really spans two chunks.
  std::this_thread::sleep_for(50ms);
  peer->write(kGga.substr(20) + "\r\n" + kGga + "\r\n");
  ASSERT_TRUE(target.waitUntil([&] { return target.texts(ReceiveTextKind::Decoded).size() == 2; }));
  // Waiting on after the second post gives a wrongly repeated one the time to show up.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded), (std::vector<std::string>{kGgaPost, kGgaPost}));
}

TEST_F(ReceiveTest, ZeroBytesAndWhatFollowsThemArePassedOn) {
  // The length is given because the literal starts with a NUL and would otherwise be an empty
  // string.
  const std::string data = std::string("\0\0x\0", 4) + kGga + "\r\n";
  peer->write(data);
  ASSERT_TRUE(receivedAtLeast(data.size()));
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), data);
  EXPECT_TRUE(target.waitUntil([&] { return !target.texts(ReceiveTextKind::Decoded).empty(); }));
}

TEST_F(ReceiveTest, ASentenceWithoutItsLineEndIsDecodedWhenTheNextDollarComes) {
  peer->write("$" + kGga);  // "$$": one receiver writes every line so, and no line end
  ASSERT_TRUE(receivedAtLeast(kGga.size() + 1));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(target.texts(ReceiveTextKind::Decoded).empty());  // it may still grow
  // The "$" of this sentence ends the one that was waiting. This one then waits in turn until the
  // line end below.
  peer->write(kGga);
  ASSERT_TRUE(target.waitUntil([&] { return !target.texts(ReceiveTextKind::Decoded).empty(); }));
  peer->write("\r\n");
  ASSERT_TRUE(target.waitUntil([&] { return target.texts(ReceiveTextKind::Decoded).size() == 2; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded), (std::vector<std::string>{kGgaPost, kGgaPost}));
}

// 2000 sentences of 67 bytes make 134,000 bytes in one write. The raw stream is compared whole, so
// a lost or swapped chunk fails even when the count of sentences is right.
TEST_F(ReceiveTest, EverySentenceOfAFastStreamIsDecodedOnce) {
  std::string data;
  for (int i = 0; i < 2000; ++i) data += kGga + "\r\n";
  peer->write(data);
  ASSERT_TRUE(
      target.waitUntil([&] { return target.texts(ReceiveTextKind::Decoded).size() >= 2000; }, 20s));
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), data);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded).size(), 2000u);
}

TEST_F(ReceiveTest, NothingIsPostedAfterDisconnect) {
  std::atomic<bool> writing = true;
  // The writer goes on through the disconnect and the 300 ms after it, so there is always
  // something to post if a thread were still running.
  std::thread writer([&] {
    while (writing) {
      peer->write(kGga + "\r\n");
      std::this_thread::sleep_for(1ms);
    }
  });
  ASSERT_TRUE(receivedAtLeast(1000));
  link.disconnect();
  // Taken as soon as disconnect returns: by then the last post has to be out, and the count may
  // not move again.
  const std::size_t posted = target.posts().size();
  std::this_thread::sleep_for(300ms);
  writing = false;
  writer.join();
  EXPECT_EQ(target.posts().size(), posted);
}

// The stop comes the moment the last chunk of a flood is shown: every sentence in it is still
// decoded, none is left in the hand-over.
TEST(PortReader, AStopDecodesEverySentenceThatArrivedBeforeIt) {
  std::string flood;
  for (int i = 0; i < 2000; ++i) flood += kGga + "\r\n";
  struct StopAtLastChunk : RecordingTarget {
    void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override {
      if (kind == ReceiveTextKind::Received) {
        shown += text.size();
        // The flag falls inside the post of the final chunk, before that chunk is recorded. The
        // decoding thread may then still have sentences waiting, which is the moment under test.
        if (shown >= expected) link->portConnected = false;  // Disconnect's first step
      }
      RecordingTarget::post(panel, std::move(text), kind, highlight);
    }
    SerialLink* link = nullptr;
    std::size_t expected = 0;
    std::size_t shown = 0;  // the reader's thread only
  } target;
  // Both the length and the link must be set before receiving starts. With an expected length of 0
  // the first chunk would already trigger the stop.
  target.expected = flood.size();
  SerialLink link{ComPortMap{}, target};
  target.link = &link;
  const SerialSettings settings;
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  ASSERT_EQ(startReceiving(link, 0), 0);
  auto peer = TestEnd::open(link.portRecord()->handle->path());
  ASSERT_NE(peer, nullptr);
  peer->write(flood);
  ASSERT_TRUE(target.waitUntil([&] { return !link.portConnected; }, 20s));
  link.disconnect();
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), flood);
  // Checked without waiting, so disconnect may return only after the last sentence has been
  // decoded.
  EXPECT_EQ(target.texts(ReceiveTextKind::Decoded).size(), 2000u);
}

TEST_F(ReceiveTest, ConnectDisconnectConnectRunsOneReaderPair) {
  link.disconnect();
  // Measured while disconnected, so the two threads expected after connecting are the reader and
  // the decoder. A pair left over from the first connection would have ended late or made the sum
  // wrong.
  const int idle = threadCount();
  connect();
  EXPECT_EQ(threadCount(), idle + 2);
  peer->write("$X\r\n");
  ASSERT_TRUE(receivedAtLeast(4));
  // A second reader on the port could post the bytes twice or take some away; the pause leaves
  // time for that to show.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(target.joined(ReceiveTextKind::Received), "$X\r\n");
}

TEST(PortReader, AReaderWithoutADecodeThreadNeverStalls) {
  RecordingTarget target;
  SerialLink link{ComPortMap{}, target};
  const SerialSettings settings;
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  // The last argument leaves out the decoding thread, so nobody empties the hand-over. The reader
  // must go on posting raw bytes once it is full instead of waiting for room.
  ASSERT_EQ(startReceiving(link, 0, false), 0);
  auto peer = TestEnd::open(link.portRecord()->handle->path());
  ASSERT_NE(peer, nullptr);
  std::string data;
  while (data.size() < 300 * 1024) data += kGga + "\r\n";  // more than the hand-over holds
  peer->write(data);
  EXPECT_TRUE(target.waitUntil(
      [&] { return target.joined(ReceiveTextKind::Received).size() >= data.size(); }, 20s));
  EXPECT_TRUE(target.texts(ReceiveTextKind::Decoded).empty());
}

TEST(AppendToLog, WritesWhatThePanelShowsInTextMode) {
  // The process id keeps test runs at the same time from writing into one file.
  const std::string path =
      std::filesystem::temp_directory_path() / ("ezz-log-" + std::to_string(getpid()));
  appendToLog(path, kGga + "\r\n");
  appendToLog(path, "description\r\n");
  appendToLog("", "nowhere");
  std::ifstream in(path, std::ios::binary);
  // Each LF is written as CR LF, so a line that already ends in CR LF gets a second CR. Reading in
  // binary keeps both visible.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kGga + "\r\r\ndescription\r\r\n");
  std::filesystem::remove(path);
}

}  // namespace

namespace {

// Processor time of all threads together, so a busy reader shows here even while the test's own
// thread sleeps.
double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(PortReader, AReaderWhoseDeviceIsGoneDoesNotSpin) {
  TestLine line;
  RecordingTarget target;
  ComPortMap map;
  std::string error;
  // Number 1 in the map is the port that connect opens as index 0.
  ASSERT_TRUE(map.set(1, line.devicePath, error));
  SerialLink link(map, target);
  const SerialSettings settings;
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  ASSERT_EQ(startReceiving(link, 0), 0);
  line.near.reset();  // the other side is gone: every read fails at once
  const double before = processCpuSeconds();
  std::this_thread::sleep_for(500ms);
  // A thread spinning through the pause would use close to 0.5 s, so the limit of 0.2 s tells it
  // apart from one that waits between failed reads.
  EXPECT_LT(processCpuSeconds() - before, 0.2);
  link.disconnect();
  EXPECT_TRUE(target.posts().empty());
}

TEST(PortReader, AFailingDeviceIsReportedOnceByName) {
  // The callback runs while the test's thread sleeps, so the list is filled under a lock. It is
  // compared after disconnect.
  struct FailureCount : RecordingTarget {
    void readFailed(const std::string& device) override {
      std::lock_guard lock(mutex);
      devices.push_back(device);
    }
    std::mutex mutex;
    std::vector<std::string> devices;
  } target;
  TestLine line;
  ComPortMap map;
  std::string error;
  ASSERT_TRUE(map.set(1, line.devicePath, error));
  SerialLink link(map, target);
  const SerialSettings settings;
  ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
  ASSERT_EQ(startReceiving(link, 0), 0);
  line.near.reset();
  std::this_thread::sleep_for(600ms);  // several failed reads
  link.disconnect();
  EXPECT_EQ(target.devices, std::vector<std::string>{line.devicePath});
}

}  // namespace
