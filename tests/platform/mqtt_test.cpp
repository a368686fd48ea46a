// MQTT broker URLs, and the MQTT port against a real mosquitto on loopback: what arrives on a
// topic filter is received as data and counted per topic; what is written is published.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "../e2e/mosquitto_broker.h"
#include "notice_log.h"
#include "platform/mqtt_client.h"
#include "platform/mqtt_port.h"

using namespace std::chrono_literals;

namespace {

TEST(MqttUrl, IsReadWithItsDefaultsOrRefusedWithTheReason) {
  struct Case {
    const char* text;
    // A fragment to look for in the error text, not the whole message.
    const char* reason;  // null: read
    bool tls;
    const char* user;
    const char* password;  // null: none
    const char* host;
    int port;
    const char* topic;
  };
  // The user ends at the first colon and the password at the last @, so "fleet:p@ss:w@rd@host"
  // gives the password "p@ss:w@rd". Without a port, mqtt gets 1883 and mqtts 8883. Port 65536 is
  // one above the highest there is, and a # is accepted just as the last level of a topic,
  // standing alone.
  const Case cases[] = {
      {"mqtt://broker", nullptr, false, "", nullptr, "broker", 1883, ""},
      {"mqtts://broker", nullptr, true, "", nullptr, "broker", 8883, ""},
      {"mqtt://fleet@10.0.0.1:2000", nullptr, false, "fleet", nullptr, "10.0.0.1", 2000, ""},
      {"mqtt://fleet:p@ss:w@rd@host/a/b", nullptr, false, "fleet", "p@ss:w@rd", "host", 1883,
       "a/b"},
      {"mqtt://u:@host", nullptr, false, "u", "", "host", 1883, ""},
      {"mqtts://[::1]:8884/ezerozade/+/nmea", nullptr, true, "", nullptr, "::1", 8884,
       "ezerozade/+/nmea"},
      {"mqtt://host/#", nullptr, false, "", nullptr, "host", 1883, "#"},
      {"tcp://host", "expected mqtt://", false, "", nullptr, "", 0, ""},
      {"mqtt://", "host is missing", false, "", nullptr, "", 0, ""},
      {"mqtt://host:", "is no port number", false, "", nullptr, "", 0, ""},
      {"mqtt://host:65536", "is no port number", false, "", nullptr, "", 0, ""},
      {"mqtt://[::1", "needs its \"]\"", false, "", nullptr, "", 0, ""},
      {"mqtt://host/a#", "is no topic filter", false, "", nullptr, "", 0, ""},
      {"mqtt://host/#/a", "is no topic filter", false, "", nullptr, "", 0, ""},
  };
  for (const Case& c : cases) {
    MqttAddress address;
    std::string error;
    const bool read = parseMqttUrl(c.text, address, error);
    ASSERT_EQ(read, c.reason == nullptr) << c.text << ": " << error;
    if (!read) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
      // rfind() from position 0 can match at the start alone, so this requires the error to begin
      // with the URL as it was given.
      EXPECT_EQ(error.rfind(c.text, 0), 0u) << error;
      continue;
    }
    EXPECT_EQ(address.tls, c.tls) << c.text;
    EXPECT_EQ(address.user, c.user) << c.text;
    EXPECT_EQ(address.password.has_value(), c.password != nullptr) << c.text;
    if (c.password) {
      EXPECT_EQ(*address.password, c.password) << c.text;
    }
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
    EXPECT_EQ(address.topic, c.topic) << c.text;
    // Notices name the broker, never the password.
    EXPECT_EQ(mqttUrlText(address).find("w@rd"), std::string::npos);
  }
}

// A line counts when it starts with $ or !, directly or after a closed tag block. Nothing behind
// the start is examined, so a lone $ counts as one, while a tag block without its closing
// backslash hides the $ that follows and counts as none.
TEST(TopicCounts, SentencesAreTheLinesThatStartOne) {
  struct Case {
    std::string_view payload;
    std::int64_t sentences;
  };
  const Case cases[] = {
      {"$GPGGA,1*00\r\n$GPRMC,2*00\r\n", 2},
      {"$GPGGA,1*00", 1},
      {"\\s:rx00001*72\\$GPGGA,1*00\r\n\\s:rx00001*72\\!AIVDM,1*00\r\n", 2},
      {"{\"_type\":\"location\"}", 0},
      {"\\unclosed$GPGGA\r\n", 0},
      {"", 0},
      {"\n\n$", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(sentencesIn(c.payload), c.sentences) << c.payload;
}

// Reads from the port until it has read `until` or 3 s passed.
std::string readUntil(PortDevice& port, std::string_view until) {
  std::string received;
  char buffer[256];
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  // Results of 0 or below add nothing and the loop goes on, so a silent port is left at the
  // deadline. The caller then gets whatever arrived and has to check it.
  while (received.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    const int n = port.read(buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
  }
  return received;
}

TEST(MqttPort, ReceivesEveryMatchingMessageAsDataAndCountsItsTopic) {
  MosquittoBroker broker;
  std::string error;
  auto port = MqttPort::open(broker.url() + "/fleet/+/nmea", error);
  ASSERT_NE(port, nullptr) << error;
  NoticeLog notices;
  port->setNoticeSink(notices.sink());
  // The notice tells of the connection, not of the subscription, which is why the probe loop below
  // is still needed.
  ASSERT_TRUE(notices.waitFor(": connected", 1, 3s));
  EXPECT_EQ(port->describe(),
            "is MQTT topic fleet/+/nmea on 127.0.0.1:" + std::to_string(broker.port()));

  MqttAddress address;
  ASSERT_TRUE(parseMqttUrl(broker.url(), address, error));
  MqttClient publisher({address, "", 100}, nullptr);
  ASSERT_TRUE(publisher.start(error)) << error;
  ASSERT_TRUE(publisher.waitUntilConnected(3s, nullptr));
  // The port subscribes once connected; the first message may come before its subscription.
  std::string received;
  // A probe that comes before the subscription is lost, so it is sent again until one arrives.
  // Each try reads for up to 3 s, which bounds the loop at about a minute.
  for (int attempt = 0; attempt < 20 && received.empty(); ++attempt) {
    ASSERT_TRUE(publisher.publish("fleet/probe/nmea", "$GPTXT,probe*00\r\n", 0, false));
    received = readUntil(*port, "probe");
  }
  ASSERT_NE(received.find("probe"), std::string::npos);
  // A payload without a line end gets one, so that the next message starts a line of its own.
  ASSERT_TRUE(publisher.publish("fleet/a/nmea", "$GPGGA,1*00\r\n$GPRMC,2*00\r\n", 0, false));
  ASSERT_TRUE(publisher.publish("other/a/nmea", "$GPGGA,not for us*00\r\n", 0, false));
  ASSERT_TRUE(publisher.publish("fleet/b/nmea", "{\"lat\":1}", 0, false));
  ASSERT_TRUE(publisher.publish("fleet/a/nmea", "$GPGLL,3*00\r\n", 0, false));
  // The exact text shows three things at once: the message on other/a/nmea is absent, the payloads
  // keep the order in which they were published, and just the JSON, which lacked a line end, has
  // gained one.
  EXPECT_EQ(readUntil(*port, "GLL"),
            "$GPGGA,1*00\r\n$GPRMC,2*00\r\n{\"lat\":1}\r\n$GPGLL,3*00\r\n");

  // The topics are listed by name and not by arrival, since the probe came first and stands last.
  // fleet/a/nmea had two messages with 2 + 1 = 3 sentences; the JSON on fleet/b/nmea makes a topic
  // without sentences. How many probes got through can vary, so their number is not compared.
  std::vector<TopicCount> counts = port->topicCounts();
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].topic, "fleet/a/nmea");
  EXPECT_EQ(counts[0].messages, 2);
  EXPECT_EQ(counts[0].sentences, 3);
  EXPECT_EQ(counts[1].topic, "fleet/b/nmea");
  EXPECT_EQ(counts[1].sentences, 0);
  EXPECT_EQ(counts[2].topic, "fleet/probe/nmea");
}

TEST(MqttPort, PublishesWhatIsWrittenToItsTopicAndDropsItOnAFilter) {
  MosquittoBroker broker;
  std::string error;
  auto listener = MqttPort::open(broker.url() + "/out/#", error);
  ASSERT_NE(listener, nullptr) << error;
  auto sender = MqttPort::open(broker.url() + "/out/gps", error);
  ASSERT_NE(sender, nullptr) << error;
  NoticeLog notices;
  listener->setNoticeSink(notices.sink());
  sender->setNoticeSink(notices.sink());
  // Both ports report to the same log, so the topic in the text tells their connections apart.
  ASSERT_TRUE(notices.waitFor("/out/gps: connected", 1, 3s));
  ASSERT_TRUE(notices.waitFor("/out/#: connected", 1, 3s));

  int written = 0;
  std::string received;
  // The listener may be connected but not yet subscribed, so the line is written again until it
  // shows up there.
  for (int attempt = 0; attempt < 20 && received.empty(); ++attempt) {
    ASSERT_TRUE(sender->write("$GPZDA,1*00\r\n", 13, written, nullptr));
    EXPECT_EQ(written, 13);
    // The write hands over 13 bytes, line end included; waiting for delivery before reading leaves
    // the listener its full 3 s.
    EXPECT_TRUE(sender->waitUntilDelivered(1s, nullptr));
    received = readUntil(*listener, "ZDA");
  }
  EXPECT_NE(received.find("$GPZDA,1*00\r\n"), std::string::npos);

  // A filter cannot be published to: what is written goes nowhere, said once.
  ASSERT_TRUE(listener->write("x\r\n", 3, written, nullptr));
  ASSERT_TRUE(listener->write("y\r\n", 3, written, nullptr));
  EXPECT_EQ(notices.countContaining("cannot be published to"), 1);
}

TEST(MqttClient, WithoutABrokerDropsWhatIsPublishedAndSaysSoOnce) {
  // The listening socket is a temporary that is destroyed at the end of this statement. Its port
  // number remains, with nobody listening there.
  const int unused = TestSocket::listenOn(SOCK_STREAM).port();
  MqttAddress address;
  std::string error;
  ASSERT_TRUE(parseMqttUrl("mqtt://127.0.0.1:" + std::to_string(unused), address, error));
  NoticeLog notices;
  MqttClient client({address, "", 100}, notices.sink());
  ASSERT_TRUE(client.start(error)) << error;
  // Publishing while there is no connection returns false at once instead of queueing.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(client.publish("a/b", "x", 0, false));
  EXPECT_FALSE(client.waitUntilConnected(50ms, nullptr));
  // Counted after five failed publishes and a wait that ran out, so a notice for each failure
  // would show here as more than one.
  EXPECT_EQ(notices.countContaining("cannot reach the broker"), 1);
}

}  // namespace
