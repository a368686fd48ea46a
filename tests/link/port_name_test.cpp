// Every form of a port name, read and written back, and the forms refused with their reason.
#include "link/port_name.h"

#include <gtest/gtest.h>

namespace {

// One port name and what parsing it must give. The same row serves both directions: text is parsed
// into the fields, then written back from them.
struct FormCase {
  const char* text;
  const char* syntax;  // of the form it is read as
  bool virtualPort;
  // Filled only for a device path and for pty:PATH, where it is the link to make. Plain pty and
  // the network forms leave it empty.
  const char* path;
  NetworkKind kind;
  // Host and port are compared only when the name is a network one, so the "" and 0 of the other
  // rows are mere fillers.
  const char* host;
  int port;
  const char* writtenBack;  // null: the text itself
};

const FormCase kForms[] = {
    {"/dev/ttyUSB0", "a device path", false, "/dev/ttyUSB0", NetworkKind::None, "", 0, nullptr},
    {"pty", "pty", true, "", NetworkKind::None, "", 0, nullptr},
    {"pty:/tmp/gps", "pty:PATH", true, "/tmp/gps", NetworkKind::None, "", 0, nullptr},
    {"tcp-server:10110", "tcp-server:[ADDR:]PORT", false, "", NetworkKind::TcpServer, "127.0.0.1",
     10110, "tcp-server:127.0.0.1:10110"},
    {"tcp-server:0.0.0.0:10110", "tcp-server:[ADDR:]PORT", false, "", NetworkKind::TcpServer,
     "0.0.0.0", 10110, nullptr},
    {"tcp-server:0", "tcp-server:[ADDR:]PORT", false, "", NetworkKind::TcpServer, "127.0.0.1", 0,
     "tcp-server:127.0.0.1:0"},
    {"tcp:gps.local:2947", "tcp:HOST:PORT", false, "", NetworkKind::TcpClient, "gps.local", 2947,
     nullptr},
    {"tcp:[::1]:10110", "tcp:HOST:PORT", false, "", NetworkKind::TcpClient, "::1", 10110, nullptr},
    {"udp:192.168.1.255:10110", "udp:HOST:PORT", false, "", NetworkKind::UdpSender, "192.168.1.255",
     10110, nullptr},
    {"udp-listen:10110", "udp-listen:[ADDR:]PORT", false, "", NetworkKind::UdpListener, "127.0.0.1",
     10110, "udp-listen:127.0.0.1:10110"},
    {"udp-listen:[::]:65535", "udp-listen:[ADDR:]PORT", false, "", NetworkKind::UdpListener,
     "::", 65535, nullptr},
    {"mqtt://127.0.0.1/ezerozade/+/nmea", "mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER", false,
     "", NetworkKind::Mqtt, "127.0.0.1", 1883, nullptr},
    {"mqtt://fleet:secret@[::1]:2883/#", "mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER", false, "",
     NetworkKind::Mqtt, "::1", 2883, nullptr},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const FormCase& test, std::ostream* out) {
  *out << test.text;
}

// Needs no state of its own; it only carries the row to the test body.
class PortForms : public testing::TestWithParam<FormCase> {};

TEST_P(PortForms, AreReadAndWrittenBack) {
  const FormCase& test = GetParam();
  PortName name;
  std::string error;
  ASSERT_TRUE(parsePortName(test.text, name, error)) << error;
  EXPECT_EQ(name.form().syntax, test.syntax);
  EXPECT_EQ(name.virtualPort, test.virtualPort);
  EXPECT_EQ(name.path, test.path);
  EXPECT_EQ(name.network.kind, test.kind);
  EXPECT_EQ(name.isNetwork(), test.kind != NetworkKind::None);
  // Only the network forms lack line settings.
  EXPECT_EQ(name.form().hasLineSettings, test.kind == NetworkKind::None);
  if (name.isNetwork()) {
    EXPECT_EQ(name.network.host, test.host);
    EXPECT_EQ(name.network.port, test.port);
  }
  EXPECT_EQ(name.text(), test.writtenBack ? test.writtenBack : test.text);
}

// Makes a separate test of each row, so a failed ASSERT in one leaves the others running. A new
// form needs only a new row in kForms.
INSTANTIATE_TEST_SUITE_P(EveryForm, PortForms, testing::ValuesIn(kForms));

TEST(PortName, RefusesBadFormsWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The empty name is answered with the list of all forms, so a new form changes that row too. The
  // mqtt rows follow the wildcard rules of MQTT: "#" may stand only as the last level and "+" must
  // fill a whole level, so "a/#/b" and "a+/b" fail while "#" and "ezerozade/+/nmea" pass above.
  const Case cases[] = {
      {"",
       "a port must be a device path, pty, pty:PATH, tcp-server:[ADDR:]PORT, tcp:HOST:PORT, "
       "udp:HOST:PORT, udp-listen:[ADDR:]PORT or mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER"},
      {"pty:", "pty: needs the path of the link to make, as in pty:/tmp/gps"},
      {"tcp-server:99999", "tcp-server:99999: \"99999\" is no port number (0 to 65535"},
      {"tcp-server:", "is no port number"},
      {"tcp-server:ten", "\"ten\" is no port number"},
      {"tcp:host", "tcp:host: give HOST:PORT, as in tcp:127.0.0.1:10110"},
      {"tcp::10110", "give HOST:PORT"},
      {"tcp:127.0.0.1:0", "\"0\" is no port number (1 to 65535)"},
      {"udp:127.0.0.1:-1", "is no port number"},
      {"udp-listen:[::1:10110", "IPv6 address goes in brackets"},
      {"mqtt://127.0.0.1", "name the topic filter after the broker"},
      {"mqtt://127.0.0.1/", "\"\" is no topic filter"},
      {"mqtt://127.0.0.1/a/#/b", "\"a/#/b\" is no topic filter"},
      {"mqtt://127.0.0.1/a+/b", "is no topic filter"},
      {"mqtt://127.0.0.1:0/a", "\"0\" is no port number (1 to 65535)"},
      {"mqtt://:1883/a", "the broker's host is missing"},
      {"mqtt://@host/a", "a user name goes before"},
  };
  for (const Case& test : cases) {
    PortName name;
    std::string error;
    EXPECT_FALSE(parsePortName(test.text, name, error)) << test.text;
    EXPECT_NE(error.find(test.reason), std::string::npos) << test.text << ": " << error;
  }
}

TEST(PortName, TheHelpListsEveryFormWithItsNote) {
  // With true each form that has a note is followed by it in brackets. The refusal of an empty
  // name, tested above, lists the same forms in the same order without the notes.
  EXPECT_EQ(portFormsText(true),
            "a device path (/dev/ttyUSB0), pty (a virtual port), pty:PATH (a virtual port with a "
            "symbolic link at PATH to its far end), tcp-server:[ADDR:]PORT (listens on 127.0.0.1 "
            "unless ADDR is given; PORT 0 picks a free one), tcp:HOST:PORT, udp:HOST:PORT (sends), "
            "udp-listen:[ADDR:]PORT or mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER (receives the "
            "messages of the topics, as in mqtt://127.0.0.1/ezerozade/+/nmea)");
}

TEST(ComPortMap, DefaultsAreAVirtualCom1AndTheSerialDevices) {
  const ComPortMap map;
  // at() counts from 0, so at(0) is COM1, and COM2 is /dev/ttyS1: the device number is one less
  // than the COM number.
  EXPECT_EQ(map.at(0).text(), "pty");
  EXPECT_EQ(map.at(1).text(), "/dev/ttyS1");
  EXPECT_EQ(map.at(2).text(), "/dev/ttyS2");
  EXPECT_EQ(map.at(3).text(), "/dev/ttyS3");
  EXPECT_EQ(map.maxClients(), kDefaultMaxClients);
}

TEST(ComPortMap, SetKeepsTheMaxClientsAndRefusesWhatItCannotRead) {
  ComPortMap map;
  // The limit is set before the device on purpose: set() puts a new name in the entry, and the
  // limit must carry over to it.
  map.setMaxClients(3);
  std::string error;
  ASSERT_TRUE(map.set(2, "tcp-server:10110", error)) << error;
  EXPECT_EQ(map.at(1).network.maxClients, 3);
  EXPECT_EQ(map.at(1).network.kind, NetworkKind::TcpServer);
  // A refused name leaves the old one in force, and the reason is prefixed with the option it
  // belongs to, here --com1 for COM 1.
  EXPECT_FALSE(map.set(1, "pty:", error));
  EXPECT_EQ(error, "--com1: pty: needs the path of the link to make, as in pty:/tmp/gps");
  EXPECT_EQ(map.at(0).text(), "pty");
  // set() takes 1 to 4; 5 and 0 are the nearest numbers outside.
  EXPECT_FALSE(map.set(5, "pty", error));
  EXPECT_FALSE(map.set(0, "pty", error));
}

}  // namespace
