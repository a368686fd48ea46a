// The network forms of a COM's device, and --max-clients.
#include <gtest/gtest.h>

#include "link/port_name.h"

namespace {

TEST(PortName, ReadsTheNetworkForms) {
  struct Case {
    const char* text;
    NetworkKind kind;
    const char* host;
    int port;
    const char* writtenBack;
  };
  const Case cases[] = {
      {"tcp-server:10110", NetworkKind::TcpServer, "127.0.0.1", 10110,
       "tcp-server:127.0.0.1:10110"},
      {"tcp-server:0.0.0.0:10110", NetworkKind::TcpServer, "0.0.0.0", 10110, nullptr},
      {"tcp-server:0", NetworkKind::TcpServer, "127.0.0.1", 0, "tcp-server:127.0.0.1:0"},
      {"tcp:gps.local:2947", NetworkKind::TcpClient, "gps.local", 2947, nullptr},
      {"tcp:[::1]:10110", NetworkKind::TcpClient, "::1", 10110, nullptr},
      {"udp:192.168.1.255:10110", NetworkKind::UdpSender, "192.168.1.255", 10110, nullptr},
      {"udp-listen:10110", NetworkKind::UdpListener, "127.0.0.1", 10110,
       "udp-listen:127.0.0.1:10110"},
      {"udp-listen:[::]:65535", NetworkKind::UdpListener, "::", 65535, nullptr},
  };
  for (const Case& test : cases) {
    // Names the row in a failure message, since the checks below don't print which text they were
    // reading.
    SCOPED_TRACE(test.text);
    PortName name;
    std::string error;
    // Ends the whole test, not just this row: name would hold nothing worth comparing after a
    // refused parse.
    ASSERT_TRUE(parsePortName(test.text, name, error)) << error;
    EXPECT_TRUE(name.isNetwork());
    EXPECT_FALSE(name.virtualPort);
    EXPECT_EQ(name.network.kind, test.kind);
    EXPECT_EQ(name.network.host, test.host);
    EXPECT_EQ(name.network.port, test.port);
    EXPECT_EQ(name.text(), test.writtenBack ? test.writtenBack : test.text);
  }
}

TEST(PortName, RefusesBadNetworkFormsWithTheReason) {
  struct Case {
    const char* text;
    // A part of the message, looked for anywhere in it, so a row can pin just the words that
    // matter.
    const char* reason;
  };
  // The lowest port depends on the form: 0 is fine for tcp-server, which then picks a free port,
  // but refused for tcp, which has to name a port to reach.
  const Case cases[] = {
      {"tcp-server:99999", "tcp-server:99999: \"99999\" is no port number (0 to 65535"},
      {"tcp-server:", "is no port number"},
      {"tcp-server:ten", "\"ten\" is no port number"},
      {"tcp:host", "tcp:host: give HOST:PORT, as in tcp:127.0.0.1:10110"},
      {"tcp::10110", "give HOST:PORT"},
      {"tcp:127.0.0.1:0", "\"0\" is no port number (1 to 65535)"},
      {"udp:127.0.0.1:-1", "is no port number"},
      {"udp-listen:[::1:10110", "IPv6 address goes in brackets"},
  };
  for (const Case& test : cases) {
    PortName name;
    std::string error;
    EXPECT_FALSE(parsePortName(test.text, name, error)) << test.text;
    EXPECT_NE(error.find(test.reason), std::string::npos) << test.text << ": " << error;
  }
}

TEST(ComPortMap, MaxClientsReachesEveryComAndRefusesNonsense) {
  ComPortMap map;
  EXPECT_EQ(map.maxClients(), kDefaultMaxClients);
  // The value stands as an argument of its own here and behind "=" in the loop below; both
  // spellings must be read. Options that were understood are taken out of args, hence the empty
  // vector.
  std::vector<std::string> args = {"--max-clients", "3", "--com2=tcp-server:10110"};
  std::string error;
  ASSERT_TRUE(map.takeOptions(args, error)) << error;
  EXPECT_TRUE(args.empty());
  EXPECT_EQ(map.at(1).network.maxClients, 3);
  EXPECT_EQ(map.at(1).network.kind, NetworkKind::TcpServer);
  // 0 and 1001 lie just outside the range of 1 to 1000; the other two are no numbers. None of them
  // may disturb the 3 set before, as the last check shows.
  for (const char* bad : {"0", "1001", "many", ""}) {
    std::vector<std::string> badArgs = {"--max-clients=" + std::string(bad)};
    EXPECT_FALSE(map.takeOptions(badArgs, error)) << bad;
    EXPECT_NE(error.find("--max-clients takes a number from 1 to 1000"), std::string::npos);
  }
  EXPECT_EQ(map.maxClients(), 3);
}

}  // namespace
