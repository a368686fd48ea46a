// A link whose COM is a network port: what the receive panel is told, and the road of bytes both
// ways through the reader and the sender's writes.
#include <gtest/gtest.h>

#include "../platform/socket_peer.h"
#include "link/serial_link.h"
#include "test_support.h"

using namespace std::chrono_literals;

namespace {

TEST(SerialLink, NetworkPortIsAnnouncedAndItsClientsShowAsHighlightedNotices) {
  ComPortMap map;
  std::string error;
  // The map counts COMs from 1, while connect() and the posted panel count from 0: set(2) is what
  // connect(1) opens, and its notice carries panel 1. Port 0 lets the system pick a free port, so
  // parallel runs don't collide.
  ASSERT_TRUE(map.set(2, "tcp-server:0", error)) << error;
  RecordingTarget target;
  SerialLink link(map, target);
  const SerialSettings settings;
  ASSERT_EQ(link.connect(1, &settings), PortOpenError::None) << link.portRecord()->lastError;
  const auto notices = target.posts();
  ASSERT_EQ(notices.size(), 1u);
  const std::string& announced = notices[0].text;
  ASSERT_TRUE(announced.starts_with("COM2 is TCP port ")) << announced;
  EXPECT_TRUE(announced.ends_with(" on 127.0.0.1 (0 clients)\r\n")) << announced;
  EXPECT_EQ(notices[0].panel, 1);
  EXPECT_FALSE(notices[0].highlight);
  const int number = std::stoi(announced.substr(std::string("COM2 is TCP port ").size()));

  TestSocket client = TestSocket::connectTo(number);
  // The client's connection can be up before the join is posted, so wait for the second post
  // instead of reading it at once.
  ASSERT_TRUE(target.waitUntil([&] { return target.posts().size() == 2; }));
  const Post joined = target.posts()[1];
  EXPECT_TRUE(joined.text.starts_with("COM2: 127.0.0.1:")) << joined.text;
  EXPECT_TRUE(joined.text.ends_with(" joined (1 client)\r\n")) << joined.text;
  EXPECT_TRUE(joined.highlight);
  EXPECT_EQ(joined.kind, ReceiveTextKind::Notice);

  EXPECT_EQ(writePort("$GPGGA,1\r\n", 10, *link.portRecord(), link.stopCheck()),
            WriteResult::Written);
  EXPECT_EQ(client.receiveCount(10, 2s), "$GPGGA,1\r\n");
  link.disconnect();
  EXPECT_TRUE(client.closedByPeer(2s));
}

}  // namespace
