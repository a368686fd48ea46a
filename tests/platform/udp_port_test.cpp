// udp: and udp-listen: ports with a test socket on loopback.
#include "platform/udp_port.h"

#include <gtest/gtest.h>

#include "never_stop.h"
#include "notice_log.h"
#include "platform/udp_listen_port.h"
#include "socket_peer.h"

using namespace std::chrono_literals;

namespace {

// Forty lines of 72 bytes and a tail of 17 go out in one write of 2897 bytes. How the lines are
// grouped is left open: each datagram must keep to the size limit and end at a line end, except
// the tail, which must come alone.
TEST(UdpPort, SendsWholeLinesInDatagramsAndTheUnfinishedEndAfterAQuietTime) {
  TestSocket receiver = TestSocket::listenOn(SOCK_DGRAM);
  ASSERT_TRUE(receiver.valid());
  std::string error;
  auto port = UdpPort::open({NetworkKind::UdpSender, "127.0.0.1", receiver.port()}, error);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(port->describe(),
            "sends UDP datagrams to 127.0.0.1:" + std::to_string(receiver.port()));
  std::string lines;
  for (int i = 0; i < 40; ++i)
    lines += "$GPTXT," + std::to_string(100 + i) + std::string(60, 'x') + "\r\n";
  const std::string sent = lines + "$GPGGA,unfinished";
  int written = 0;
  ASSERT_TRUE(port->write(sent.data(), static_cast<int>(sent.size()), written, kNeverStop));
  std::string joined;
  while (joined.size() < sent.size()) {
    const std::string datagram = receiver.receive(2s);
    // An empty result means 2 s without a datagram. Stopping here keeps the loop from running
    // forever when one is missing.
    ASSERT_FALSE(datagram.empty()) << "after " << joined.size() << " bytes";
    EXPECT_LE(datagram.size(), kMaxDatagram);
    EXPECT_TRUE(datagram.ends_with("\r\n") || datagram == "$GPGGA,unfinished") << datagram;
    joined += datagram;
  }
  EXPECT_EQ(joined, sent);
}

TEST(UdpPort, BroadcastAndMulticastAddressesAreAccepted) {
  // Only opened: nothing is sent to them.
  for (const char* address : {"255.255.255.255", "239.192.0.1"}) {
    std::string error;
    auto port = UdpPort::open({NetworkKind::UdpSender, address, 10110}, error);
    EXPECT_NE(port, nullptr) << address << ": " << error;
    if (!port) continue;
    // Starts at 0, so a getsockopt() that fails also fails the check below.
    int broadcast = 0;
    socklen_t size = sizeof broadcast;
    getsockopt(port->socketFd(), SOL_SOCKET, SO_BROADCAST, &broadcast, &size);
    EXPECT_EQ(broadcast, 1);
  }
}

TEST(UdpListenPort, ReadsEachDatagramWhole) {
  std::string error;
  auto port = UdpListenPort::open({NetworkKind::UdpListener, "127.0.0.1", 0}, error);
  ASSERT_NE(port, nullptr) << error;
  const int number = port->localAddress().port();
  EXPECT_EQ(port->describe(), "is UDP port " + std::to_string(number) + " on 127.0.0.1");
  // Not bound to a port; the system gives it one at the first send.
  TestSocket sender(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(sender.sendTo(number, "$GPGGA,1\r\n$GPVTG,2\r\n"));
  ASSERT_TRUE(sender.sendTo(number, "$GPRMC,3\r\n"));
  std::string got;
  char buffer[128];
  // The two datagrams hold 20 and 10 bytes, hence 30. The number of tries bounds the loop if one
  // of them does not come.
  for (int tries = 0; tries < 100 && got.size() < 30; ++tries) {
    const int n = port->read(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "$GPGGA,1\r\n$GPVTG,2\r\n$GPRMC,3\r\n");
}

// Gives up after 100 reads, so a missing datagram ends in a failed comparison and not in a hang.
std::string readAll(PortDevice& port, std::size_t count) {
  std::string got;
  char buffer[128];
  for (int tries = 0; tries < 100 && got.size() < count; ++tries) {
    const int n = port.read(buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Follows the port from having no peer to having more than its limit of two. Three peers write in
// turn, the oldest is forgotten, and one answer must reach the other two only.
TEST(UdpListenPort, AnswersThePeersThatWroteToIt) {
  NoticeLog notices;
  std::string error;
  auto port = UdpListenPort::open({NetworkKind::UdpListener, "127.0.0.1", 0, 2}, error);
  ASSERT_NE(port, nullptr) << error;
  port->setNoticeSink(notices.sink());
  const int number = port->localAddress().port();
  int written = 0;
  // Nobody has written yet: dropped, with one notice for the whole silence.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(port->write("$GPTXT,0\r\n", 10, written, kNeverStop));
  EXPECT_EQ(notices.countContaining("what is sent is dropped"), 1);

  std::vector<TestSocket> peers;
  for (int i = 0; i < 3; ++i) {
    // The sockets stay open in the vector, since answers go to the address each one sent from.
    peers.emplace_back(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(peers.back().sendTo(number, "$GPTXT," + std::to_string(i + 1) + "\r\n"));
    // Reading each line before the next peer writes fixes the order in which the port meets them,
    // so peers[0] is surely the oldest.
    ASSERT_EQ(readAll(*port, 10), "$GPTXT," + std::to_string(i + 1) + "\r\n");
  }
  EXPECT_EQ(port->peerCount(), 2);  // the client limit: the first peer made room
  const std::string answer = "$GPGGA,1\r\n$GPVTG,2\r\n$GPRMC,unfinished";
  ASSERT_TRUE(port->write(answer.data(), static_cast<int>(answer.size()), written, kNeverStop));
  EXPECT_TRUE(port->waitUntilDelivered(1s, kNeverStop));
  // Starts at 1 because peers[0] has been pushed out. Each remaining peer gets two datagrams: the
  // whole lines together, then the unfinished end by itself.
  for (std::size_t i = 1; i < peers.size(); ++i) {
    EXPECT_EQ(peers[i].receive(2s), "$GPGGA,1\r\n$GPVTG,2\r\n") << "peer " << i;
    EXPECT_EQ(peers[i].receive(2s), "$GPRMC,unfinished") << "peer " << i;
  }
  // Checked after the others have their answers, so a copy for this peer would have been sent by
  // now.
  EXPECT_FALSE(peers[0].readable(100ms));
  // Still the one notice from the start: a write that has peers to go to adds none.
  EXPECT_EQ(notices.countContaining("what is sent is dropped"), 1);
}

}  // namespace
