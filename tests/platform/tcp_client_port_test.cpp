// A tcp: port against a test server that refuses, appears, goes away and comes back.
#include "platform/tcp_client_port.h"

#include <gtest/gtest.h>

#include "never_stop.h"
#include "notice_log.h"
#include "socket_peer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Returns early once count bytes are in, and a read that gives 0 or less counts as nothing yet.
// The deadline is looked at only between reads, so this relies on read() coming back by itself.
// One read can bring more than count, and the callers' equality checks then show the surplus.
std::string readUntil(PortDevice& port, std::size_t count, std::chrono::milliseconds limit) {
  std::string got;
  const auto deadline = Clock::now() + limit;
  char buffer[128];
  while (got.size() < count && Clock::now() < deadline) {
    const int n = port.read(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(TcpClientPort, RetriesARefusingServerAndReconnectsAfterALoss) {
  // A port nobody listens on yet: take a free one and let it go.
  int number = TestSocket::listenOn(SOCK_STREAM).port();
  // Declared before the port, so the log is destroyed after the port that reports to it, even when
  // an ASSERT leaves the test early.
  NoticeLog notices;
  std::string error;
  auto port = TcpClientPort::open({NetworkKind::TcpClient, "127.0.0.1", number}, error);
  ASSERT_NE(port, nullptr) << error;
  port->setNoticeSink(notices.sink());
  EXPECT_EQ(port->describe(), "connects by TCP to 127.0.0.1:" + std::to_string(number));
  ASSERT_TRUE(notices.waitFor("Connection refused"));
  std::this_thread::sleep_for(1s);  // several more tries, all refused
  EXPECT_EQ(notices.all().size(), 1u) << "a refusal is told once";
  int written = 0;
  EXPECT_TRUE(port->write("lost\r\n", 6, written, kNeverStop));  // no connection: dropped

  // The port keeps the number it was opened with, so the server has to appear on exactly that one.
  TestSocket server = TestSocket::listenOn(SOCK_STREAM, number);
  ASSERT_TRUE(server.valid());
  TestSocket accepted = server.accept(5s);
  ASSERT_TRUE(accepted.valid());
  ASSERT_TRUE(notices.waitFor("connected to 127.0.0.1:"));
  EXPECT_TRUE(notices.all().back().highlight);
  accepted.sendAll("$GPGGA,1\r\n");
  EXPECT_EQ(readUntil(*port, 10, 2s), "$GPGGA,1\r\n");
  port->write("$GPRMC,2\r\n", 10, written, kNeverStop);
  // Also proves the earlier write was not queued: kept text would make these ten bytes
  // "lost\r\n$GPR".
  EXPECT_EQ(accepted.receiveCount(10, 2s), "$GPRMC,2\r\n");

  // The listener goes too, as a retry could otherwise land in its backlog and count as connected
  // with nobody to accept it.
  accepted.reset();
  server.reset();
  ASSERT_TRUE(notices.waitFor("lost (closed by the server); trying again"));
  server = TestSocket::listenOn(SOCK_STREAM, number);
  accepted = server.accept(7s);
  ASSERT_TRUE(accepted.valid());
  // Asks for two, since the first connection has already left one such notice.
  ASSERT_TRUE(notices.waitFor("connected to", 2));
  accepted.sendAll("again\r\n");
  EXPECT_EQ(readUntil(*port, 7, 2s), "again\r\n");

  const auto start = Clock::now();
  port.reset();
  // The connection is still up here, so closing must not wait for the server to end it.
  EXPECT_LT(Clock::now() - start, 300ms);
}

TEST(TcpClientPort, HostThatDoesNotResolveFailsAtOnce) {
  std::string error;
  EXPECT_EQ(TcpClientPort::open({NetworkKind::TcpClient, "gps.invalid", 10110}, error), nullptr);
  EXPECT_EQ(error, "gps.invalid does not resolve (a reserved .invalid name)");
}

}  // namespace
