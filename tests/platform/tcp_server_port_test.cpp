// A tcp-server port with real clients on loopback: fan-out in order, a stalled client dropped
// alone, the client limit, the wait for a first client, lines of several writers kept whole, and a
// quick close.
#include "platform/tcp_server_port.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "never_stop.h"
#include "notice_log.h"
#include "socket_peer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Port 0 lets the system choose a free number, which callers read from localAddress(). A failed
// EXPECT does not end the test, so a null port is returned and each caller asserts on it. Callers
// declare the log before the port, so that it outlives the port.
std::unique_ptr<TcpServerPort> openServer(NoticeLog& notices, int maxClients = 16) {
  NetworkEndpoint endpoint{NetworkKind::TcpServer, "127.0.0.1", 0, maxClients};
  std::string error;
  auto port = TcpServerPort::open(endpoint, error);
  EXPECT_NE(port, nullptr) << error;
  if (port) port->setNoticeSink(notices.sink());
  return port;
}

// Numbered sentences, so that a lost or repeated piece shows.
std::string numberedLines(int count) {
  std::string all;
  for (int i = 0; i < count; ++i) {
    // Each line is 50 bytes plus the digits of its number: 100 lines make 5190 bytes, 20000 make
    // 1,088,890.
    all += "$GPTXT," + std::to_string(i) + ",a sentence of the run to every client*00\r\n";
  }
  return all;
}

// Cuts at every block bytes without regard to line ends, and substr shortens the last piece. The
// written count is not looked at, so a short write would show up only as missing bytes at the
// clients. A block of 0 would never end.
void writeAll(PortDevice& port, const std::string& bytes, std::size_t block) {
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    int written = 0;
    const std::string_view piece = std::string_view(bytes).substr(at, block);
    port.write(piece.data(), static_cast<int>(piece.size()), written, kNeverStop);
  }
}

// Runs for the whole limit even when the expected text is already in, so text that should not
// follow is caught as well.
std::string readFor(PortDevice& port, std::chrono::milliseconds limit) {
  std::string got;
  const auto deadline = Clock::now() + limit;
  char buffer[128];
  while (Clock::now() < deadline) {
    const int n = port.read(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Ten clients read in threads while an eleventh is cut off halfway through the run. Comparing the
// whole text finds a lost, repeated or swapped piece anywhere in it.
TEST(TcpServerPort, EveryClientGetsEveryByteInOrderWhileAnotherVanishes) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->describe(), "is TCP port " + std::to_string(port->localAddress().port()) +
                                  " on 127.0.0.1 (0 clients)");
  std::vector<TestSocket> clients;
  for (int i = 0; i < 10; ++i)
    clients.push_back(TestSocket::connectTo(port->localAddress().port()));
  TestSocket vanishing = TestSocket::connectTo(port->localAddress().port());
  // connect() returns once the system has completed the handshake, which can be before the port
  // has taken the client in. Writing earlier could cost a late client the start of the run.
  ASSERT_TRUE(notices.waitFor("joined", 11));
  EXPECT_EQ(port->clientCount(), 11);
  EXPECT_NE(port->describe().find("(11 clients)"), std::string::npos);

  const std::string run = numberedLines(20000);  // about 1.1 MB
  std::vector<std::string> received(clients.size());
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    // The readers must run during the writing, or they would fall behind like a stalled client.
    // Each thread fills only its own element of a vector that no longer grows, so no lock is
    // needed, and i is copied because the loop moves on.
    readers.emplace_back([&, i] { received[i] = clients[i].receiveCount(run.size(), 20s); });
  }
  const std::size_t half = run.size() / 2;
  writeAll(*port, run.substr(0, half), 4096);
  // Gone without a goodbye, with unread data: the others lose nothing by it.
  linger abort{1, 0};
  // Linger switched on with a time of 0 makes close() send a reset in place of the usual orderly
  // end.
  setsockopt(vanishing.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  vanishing.reset();
  writeAll(*port, run.substr(half), 4096);
  // Joining cannot hang, as receiveCount() gives up after its 20 s, and the results may be read
  // only after it.
  for (auto& reader : readers) reader.join();
  for (std::size_t i = 0; i < clients.size(); ++i) {
    EXPECT_TRUE(received[i] == run)
        << "client " << i << " got " << received[i].size() << " of " << run.size() << " bytes";
  }
  EXPECT_TRUE(notices.waitFor("left"));
  EXPECT_TRUE(port->waitUntilDelivered(5s, kNeverStop));
}

// Nine clients read all the time and one never does. Blocks are written until the port drops the
// silent one, then the nine must have every byte that was sent, before and after the drop.
TEST(TcpServerPort, ClientThatNeverReadsIsDroppedWhileTheOthersKeepPace) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  const int number = port->localAddress().port();
  std::vector<TestSocket> clients;
  for (int i = 0; i < 9; ++i) clients.push_back(TestSocket::connectTo(number));
  TestSocket stalled = TestSocket::connectTo(number, 4096);
  ASSERT_TRUE(notices.waitFor("joined", 10));
  // The stalled client connected last, so the last join notice is taken as its own. The text
  // before the first space is its name, which the drop notice must repeat.
  const std::string stalledName =
      notices.all().back().text.substr(0, notices.all().back().text.find(' '));

  std::atomic<bool> writing = true;
  std::vector<std::size_t> counts(clients.size());
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    readers.emplace_back([&, i] {
      // An empty receive means only a pause while writing is true. Once it is false, the loop goes
      // on until nothing comes for 100 ms, so bytes still in the socket are counted.
      while (writing || clients[i].readable(100ms)) {
        const std::string got = clients[i].receive(100ms);
        counts[i] += got.size();
        if (got.empty() && !writing) break;
      }
    });
  }
  const std::string block = numberedLines(100);
  std::size_t sent = 0;
  const auto deadline = Clock::now() + 20s;
  // How much the system buffers for the stalled client is not fixed, so the loop waits for the
  // notice and not for an amount.
  while (notices.countContaining("dropped") == 0 && Clock::now() < deadline) {
    int written = 0;
    port->write(block.data(), static_cast<int>(block.size()), written, kNeverStop);
    sent += block.size();
    // The pause leaves the reading clients time to empty their sockets, so that only the stalled
    // one falls behind.
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(notices.countContaining("dropped"), 1);
  EXPECT_NE(notices.all().back().text.find(stalledName + " dropped"), std::string::npos)
      << notices.all().back().text;
  EXPECT_TRUE(notices.all().back().highlight);
  // Must come before writing turns false: a reader that saw 100 ms of quiet with data still queued
  // in the port would leave too early and count too little.
  ASSERT_TRUE(port->waitUntilDelivered(10s, kNeverStop));
  writing = false;
  for (auto& reader : readers) reader.join();
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], sent) << "client " << i;
  EXPECT_EQ(port->clientCount(), 9);
  // The stalled socket still holds unread bytes; closedByPeer() reads past them to reach the end
  // of the stream.
  EXPECT_TRUE(stalled.closedByPeer(5s));
}

// Passes as the looping sender makes them: a pass, the wait for it to be taken, the pause.
TEST(TcpServerPort, ASilentClientNeverPacesTheReadersBetweenPasses) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  const int number = port->localAddress().port();
  std::vector<TestSocket> readers;
  for (int i = 0; i < 3; ++i) readers.push_back(TestSocket::connectTo(number));
  TestSocket silent = TestSocket::connectTo(number, 4096);
  ASSERT_TRUE(notices.waitFor("joined", 4));
  const std::string silentName =
      notices.all().back().text.substr(0, notices.all().back().text.find(' '));

  std::atomic<bool> passing = true;
  std::vector<std::size_t> counts(readers.size());
  std::vector<Clock::duration> longestGaps(readers.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    // Measures the longest time between two arrivals. An empty receive leaves last alone, so a gap
    // grows across several of them: data at 0 ms, nothing at 100 and 200 ms, data at 250 ms gives
    // 250 ms.
    threads.emplace_back([&, i] {
      auto last = Clock::now();
      while (true) {
        const std::string got = readers[i].receive(100ms);
        const auto now = Clock::now();
        if (got.empty()) {
          if (!passing) break;
          continue;
        }
        // The first arrival is left out, because the time before it is the wait for the first pass
        // and not a gap.
        if (counts[i] > 0) longestGaps[i] = std::max(longestGaps[i], now - last);
        counts[i] += got.size();
        last = now;
      }
    });
  }
  const std::string pass = numberedLines(2000);  // about 110 KB: more than a socket holds
  std::size_t sent = 0;
  // Passes go on for a second after the drop, to see the readers keep their pace.
  auto deadline = Clock::now() + 15s;
  bool dropped = false;
  while (Clock::now() < deadline) {
    int written = 0;
    port->write(pass.data(), static_cast<int>(pass.size()), written, kNeverStop);
    sent += pass.size();
    // The result is not checked: a silent client may hold this up, and the gaps measured by the
    // readers tell whether it did.
    port->waitUntilSent(5s, kNeverStop);
    std::this_thread::sleep_for(100ms);
    if (!dropped && notices.countContaining("dropped") > 0) {
      dropped = true;
      // Replaces the 15 s limit: a drop seen after 3 s ends the loop at about 4 s. The dropped
      // flag keeps later rounds from moving the deadline again.
      deadline = Clock::now() + 1s;
    }
  }
  ASSERT_TRUE(port->waitUntilDelivered(5s, kNeverStop));
  passing = false;
  for (auto& thread : threads) thread.join();

  ASSERT_EQ(notices.countContaining("dropped"), 1);
  // Compares the whole text of the last notice, so any notice after the drop fails the test too.
  EXPECT_EQ(notices.all().back().text, silentName + " dropped (not reading)");
  EXPECT_TRUE(notices.all().back().highlight);
  for (std::size_t i = 0; i < readers.size(); ++i) {
    EXPECT_EQ(counts[i], sent) << "reader " << i;
    // Waiting for the silent client took up to the 5 s limit at every pass.
    EXPECT_LT(longestGaps[i], 2s) << "reader " << i;
  }
  EXPECT_TRUE(silent.closedByPeer(5s));
}

TEST(TcpServerPort, OneClientMoreThanTheLimitIsRefusedWithANotice) {
  NoticeLog notices;
  auto port = openServer(notices, 2);
  ASSERT_NE(port, nullptr);
  TestSocket first = TestSocket::connectTo(port->localAddress().port());
  TestSocket second = TestSocket::connectTo(port->localAddress().port());
  ASSERT_TRUE(notices.waitFor("joined", 2));
  // This connect can succeed, since the system completes the handshake before the port decides.
  // The refusal therefore shows as a close and a notice, not as an invalid socket.
  TestSocket third = TestSocket::connectTo(port->localAddress().port());
  ASSERT_TRUE(notices.waitFor("refused: already 2 clients"));
  EXPECT_TRUE(third.closedByPeer(2s));
  EXPECT_EQ(port->clientCount(), 2);
  first.reset();
  // The fourth client must not connect before this notice, or it could meet a port that still
  // counts two and be refused.
  ASSERT_TRUE(notices.waitFor("left (1 client)"));
  TestSocket fourth = TestSocket::connectTo(port->localAddress().port());
  // Needs a second such notice: one came when the second client joined, the other is the fourth
  // taking the free place.
  EXPECT_TRUE(notices.waitFor("joined (2 clients)", 2));
}

TEST(TcpServerPort, WaitsForAFirstClientBeforeASingleSend) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  EXPECT_FALSE(port->waitForListener(50ms, kNeverStop));
  // A stop callback that answers true ends the wait with false as well.
  EXPECT_FALSE(port->waitForListener(10s, [] { return true; }));
  // Keeps the late client connected until its count has been checked. Without it the socket would
  // close at the end of the lambda, and clientCount() could already be 0 again.
  std::atomic<bool> checked = false;
  std::thread late([&] {
    std::this_thread::sleep_for(200ms);
    TestSocket client = TestSocket::connectTo(port->localAddress().port());
    while (!checked) std::this_thread::sleep_for(5ms);
  });
  EXPECT_TRUE(port->waitForListener(10s, kNeverStop));
  EXPECT_EQ(port->clientCount(), 1);
  checked = true;
  late.join();
}

TEST(TcpServerPort, LinesOfClientsWritingAtOnceArriveWhole) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  TestSocket first = TestSocket::connectTo(port->localAddress().port());
  TestSocket second = TestSocket::connectTo(port->localAddress().port());
  ASSERT_TRUE(notices.waitFor("joined", 2));
  // This piece has no line end, so the port holds it while the whole "$GPBBB,2" line passes. The
  // rest then completes "$GPAAA,1,1", and closing the second client releases "$GPCC". The 20 ms
  // pauses fix the order of arrival and must stay shorter than the quiet time after which an
  // unfinished piece is let through.
  first.sendAll("$GPAAA,1");
  std::this_thread::sleep_for(20ms);
  second.sendAll("$GPBBB,2\r\n$GPCC");
  std::this_thread::sleep_for(20ms);
  first.sendAll(",1\r\n");
  second.reset();  // its unfinished end is kept
  EXPECT_EQ(readFor(*port, 500ms), "$GPBBB,2\r\n$GPAAA,1,1\r\n$GPCC");
  // A client that stops mid-line is heard after a short quiet time.
  first.sendAll("typed by hand");
  EXPECT_EQ(readFor(*port, 500ms), "typed by hand");
}

// Fills the port with 204,800 bytes for a client that reads none of them. The write must still
// take them all, and destroying the port must not wait for them to go out.
TEST(TcpServerPort, ClosesQuicklyWhateverItsClientsDo) {
  NoticeLog notices;
  auto port = openServer(notices);
  ASSERT_NE(port, nullptr);
  TestSocket stalled = TestSocket::connectTo(port->localAddress().port(), 4096);
  ASSERT_TRUE(notices.waitFor("joined"));
  const std::string block(200 * 1024, 'x');
  int written = 0;
  port->write(block.data(), static_cast<int>(block.size()), written, kNeverStop);
  EXPECT_EQ(written, static_cast<int>(block.size()));
  const auto start = Clock::now();
  port.reset();
  EXPECT_LT(Clock::now() - start, 300ms);
  EXPECT_TRUE(stalled.closedByPeer(2s));
}

TEST(TcpServerPort, PortInUseOrNameThatDoesNotResolveFailsWithTheReason) {
  NoticeLog notices;
  auto first = openServer(notices);
  ASSERT_NE(first, nullptr);
  std::string error;
  // The first port stays open throughout, so its number is certain to be taken.
  NetworkEndpoint same{NetworkKind::TcpServer, "127.0.0.1", first->localAddress().port()};
  EXPECT_EQ(TcpServerPort::open(same, error), nullptr);
  // Only parts of the message are compared, since the port number in it differs from run to run.
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;
  EXPECT_NE(error.find("Address already in use"), std::string::npos) << error;
  NetworkEndpoint unknown{NetworkKind::TcpServer, "gps.invalid", 0};
  EXPECT_EQ(TcpServerPort::open(unknown, error), nullptr);
  EXPECT_NE(error.find("gps.invalid does not resolve"), std::string::npos) << error;
}

}  // namespace
