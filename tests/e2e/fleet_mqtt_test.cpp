// simulate --fleet with a real mosquitto on loopback: every receiver's topic gets its bursts,
// OwnTracks payloads, a broker that goes away and comes back, monitor on an MQTT topic filter,
// and the fleet on standard output with its tag blocks.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_run.h"
#include "mosquitto_broker.h"
#include "nmea/tag_block_writer.h"

using namespace std::chrono_literals;

namespace {

// One received publication, with the payload as raw bytes again after its trip through hex.
struct Message {
  std::string topic;
  std::string payload;
};

// Takes two digits at a time, so "2447" becomes "$G". An odd last digit is dropped, and std::stoi
// throws on text that does not start as a number.
std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// A subscriber that prints each message as "TOPIC HEX" (mosquitto_sub -F), with debug lines
// until its subscription is acknowledged.
class Subscriber {
 public:
  // Payloads are asked for in hex because a burst holds line ends, which would break the rule of
  // one message per output line. The constructor returns after 3 s even without an
  // acknowledgement, so tests check subscribed() where they depend on it.
  Subscriber(const MosquittoBroker& broker, const std::string& filter)
      : process_(subscribe(broker, filter, {"-d", "-F", "%t %x"})) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // A message that is not retained goes just to those subscribed when it is published, so a test
    // that starts the simulator earlier could miss the first bursts.
    while (process_->output().find("SUBACK") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      process_->wait(10ms);
    }
  }
  bool subscribed() { return process_->output().find("SUBACK") != std::string::npos; }

  // Parses the whole output anew on each call, so the result holds all messages since the start
  // and not just the new ones.
  std::vector<Message> messages() {
    std::vector<Message> result;
    std::istringstream lines(process_->output());
    for (std::string line; std::getline(lines, line);) {
      // Skips the client's debug lines. This works because the topics in these tests begin with
      // "ezerozade/" or "owntracks/"; a topic that began like a debug line would be lost.
      if (line.starts_with("Client ") || line.starts_with("Subscribed")) continue;
      // The first space ends the topic, so topics under test must not contain one.
      const std::size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      result.push_back({line.substr(0, space), fromHex(line.substr(space + 1))});
    }
    return result;
  }
  // Waits until count messages have come, or limit passed.
  std::vector<Message> waitFor(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (messages().size() < count && std::chrono::steady_clock::now() < deadline) {
      process_->wait(20ms);
    }
    // May hold fewer messages than asked for, after a timeout, or more. Callers compare the size
    // exactly, so lost and doubled messages both show.
    return messages();
  }

 private:
  std::unique_ptr<Process> process_;
};

// Puts the program and its subcommand before the given options. The caller owns the process and
// can signal it or wait for it.
std::unique_ptr<Process> simulate(std::vector<std::string> args) {
  args.insert(args.begin(), {EZZ_CLI_PROGRAM, "simulate"});
  return std::make_unique<Process>(args);
}

// The NMEA checksum is the XOR of the characters between "$" and "*", written as two hex digits.
// In "$A*41" that is just "A", 0x41, which matches. The line must come without its tag block,
// since it has to start with "$".
bool checksumValid(std::string_view line) {
  const std::size_t star = line.rfind('*');
  if (line.size() < 2 || line[0] != '$' || star == std::string_view::npos) return false;
  unsigned sum = 0;
  for (const char c : line.substr(1, star - 1)) sum ^= static_cast<unsigned char>(c);
  return std::stoul(std::string(line.substr(star + 1, 2)), nullptr, 16) == sum;
}

// "4807.0380","N" as degrees.
double degreesOf(const std::string& field, const std::string& hemisphere, int degreeDigits) {
  // NMEA writes degrees and minutes run together, so the number of degree digits has to be given:
  // 2 for latitude, 3 for longitude. "4807.0380" is 48 + 7.0380 / 60 = 48.1173.
  const double value = std::stod(field.substr(0, degreeDigits)) +
                       std::stod(field.substr(static_cast<std::size_t>(degreeDigits))) / 60;
  // South and west count as negative, which is what the geodesic calculation expects.
  return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  // Cuts the checksum off first, so it does not stick to the last field. Field 0 is the sentence's
  // name; in a GGA, fields 2 and 3 are the latitude with its hemisphere, 4 and 5 the longitude.
  std::istringstream in(line.substr(0, line.find('*')));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

double distanceM(double lat1, double lon1, double lat2, double lon2) {
  double distance = 0;
  // Solves for the shortest path on the WGS84 ellipsoid and returns its length in metres through
  // the last argument.
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, distance);
  return distance;
}

TEST(FleetOverMqtt, TwoHundredReceiversEachPublishEveryBurstMovingAsSet) {
  MosquittoBroker broker;
  Subscriber subscriber(broker, "ezerozade/+/nmea");
  ASSERT_TRUE(subscriber.subscribed());
  auto run = simulate({"--fleet", "200", "--fleet-area", "48.1,11.5,3", "--fleet-speed", "5,20",
                       "--duration", "5", "--sentences", "GGA,RMC", "--mqtt", broker.url()});
  // 200 receivers at one epoch a second for 5 s make the 1000 bursts that the summary has to
  // report.
  ASSERT_EQ(run->wait(15s), 0) << run->errors();
  EXPECT_NE(run->errors().find("simulate: 1000 bursts published, 0 dropped while the broker was "
                               "away"),
            std::string::npos)
      << run->errors();
  const std::vector<Message> messages = subscriber.waitFor(1000, 5s);
  ASSERT_EQ(messages.size(), 1000u);  // nothing lost at QoS 0 on loopback

  struct Track {
    // In order of arrival, which the step lengths below rely on to compare neighbouring epochs.
    std::vector<std::pair<double, double>> positions;
  };
  std::map<std::string, Track> tracks;
  for (const Message& message : messages) {
    std::istringstream lines(message.payload);
    std::vector<std::string> burst;
    for (std::string line; std::getline(lines, line);) {
      // getline removes the "\n" and leaves the "\r", which is checked and then dropped so that
      // the line ends with its checksum.
      ASSERT_TRUE(line.ends_with('\r')) << message.payload;
      line.pop_back();
      ASSERT_TRUE(checksumValid(line)) << line;
      burst.push_back(line);
    }
    // One GGA and one RMC, in the order given to --sentences.
    ASSERT_EQ(burst.size(), 2u) << message.payload;
    ASSERT_TRUE(burst[0].starts_with("$GPGGA,")) << burst[0];
    ASSERT_TRUE(burst[1].starts_with("$GPRMC,")) << burst[1];
    const auto gga = fieldsOf(burst[0]);
    tracks[message.topic].positions.emplace_back(degreesOf(gga[2], gga[3], 2),
                                                 degreesOf(gga[4], gga[5], 3));
  }
  ASSERT_EQ(tracks.size(), 200u);
  // The numbers are padded with zeros, so the map's text order is also their numeric order, and
  // its first and last keys show where the range begins and ends.
  EXPECT_EQ(tracks.begin()->first, "ezerozade/rx00001/nmea");
  EXPECT_EQ(tracks.rbegin()->first, "ezerozade/rx00200/nmea");
  for (const auto& [topic, track] : tracks) {
    ASSERT_EQ(track.positions.size(), 5u) << topic;
    for (std::size_t i = 0; i < track.positions.size(); ++i) {
      const auto [lat, lon] = track.positions[i];
      // The radius is 3 km; the extra metre makes room for positions that were rounded when
      // written as text.
      EXPECT_LE(distanceM(48.1, 11.5, lat, lon), 3000 + 1) << topic;
      if (i == 0) continue;
      // One epoch at 5 to 20 m/s; a receiver turning at the edge may come out shorter.
      const double step =
          distanceM(track.positions[i - 1].first, track.positions[i - 1].second, lat, lon);
      // At most 20 m in the one second between epochs, with half a metre for rounding at both
      // ends. The lower bound is just above zero because of the turns at the edge.
      EXPECT_LE(step, 20 + 0.5) << topic;
      EXPECT_GT(step, 0) << topic;
    }
  }
}

TEST(FleetOverMqtt, OwnTracksPayloadsAreLocationObjectsOnTheirOwnTopicsKeptByTheBroker) {
  MosquittoBroker broker;
  Subscriber subscriber(broker, "owntracks/ezerozade/+");
  ASSERT_TRUE(subscriber.subscribed());
  auto run = simulate({"--fleet", "3", "--fleet-id-prefix", "car", "--fleet-first-id", "41",
                       "--fleet-speed", "10,10", "--count", "2", "--payload", "owntracks",
                       "--mqtt-qos", "1", "--mqtt-retain", "--mqtt", broker.url()});
  ASSERT_EQ(run->wait(10s), 0) << run->errors();
  const std::vector<Message> messages = subscriber.waitFor(6, 3s);
  ASSERT_EQ(messages.size(), 6u);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // Numbering starts at 41, and messages are expected epoch by epoch in the order of the
    // receivers: i from 0 to 5 gives car00041, car00042, car00043 and then the same three again.
    const std::string id = "car000" + std::to_string(41 + i % 3);
    EXPECT_EQ(messages[i].topic, "owntracks/ezerozade/" + id);
    // With exceptions switched off, bad JSON yields a discarded value that is no object, so the
    // next line reports the payload instead of the test ending in a throw.
    const auto location = nlohmann::json::parse(messages[i].payload, nullptr, false);
    ASSERT_TRUE(location.is_object()) << messages[i].payload;
    EXPECT_EQ(location["_type"], "location");
    // The tracker ID is the last two characters of the receiver's ID, "41" for car00041.
    EXPECT_EQ(location["tid"], id.substr(id.size() - 2));
    EXPECT_NEAR(location["tst"].get<double>(),
                std::chrono::duration_cast<std::chrono::seconds>(now).count(), 10);
    // No --fleet-area is given, so this holds the default area to 10 km around this point, with a
    // metre for rounding.
    EXPECT_LE(distanceM(48.1173, 11.5167, location["lat"], location["lon"]), 10001);
    // The range 10,10 leaves a single speed, which makes an exact comparison possible: 10 * 3.6 =
    // 36.
    EXPECT_EQ(location["vel"], 36);  // 10 m/s in km/h
    EXPECT_TRUE(location["alt"].is_number_integer());
    EXPECT_TRUE(location["cog"].is_number_integer());
    EXPECT_TRUE(location["acc"].is_number_integer());
  }
  // Retained: one who subscribes later gets each receiver's last location.
  Subscriber late(broker, "owntracks/ezerozade/+");
  const std::vector<Message> retained = late.waitFor(3, 3s);
  ASSERT_EQ(retained.size(), 3u);
  std::map<std::string, std::string> last;
  // Later messages overwrite earlier ones of the same topic, which leaves the second epoch's
  // payload for each receiver, the one that the broker should have kept.
  for (const Message& message : messages) last[message.topic] = message.payload;
  for (const Message& message : retained) EXPECT_EQ(message.payload, last[message.topic]);
}

TEST(FleetOverMqtt, ABrokerThatGoesAwayAndComesBackCostsOnlyTheEpochsBetween) {
  MosquittoBroker broker;
  auto run =
      simulate({"--fleet", "20", "--duration", "5", "--sentences", "GGA", "--mqtt", broker.url()});
  ASSERT_TRUE(run->waitForError(": connected", 3s)) << run->errors();
  // Long enough for the epochs at the start and after one second to go out before the broker
  // stops.
  std::this_thread::sleep_for(1500ms);
  broker.stop();
  // The broker returns only after the program has noticed the loss; an earlier restart could leave
  // the test without the outage it is about.
  ASSERT_TRUE(run->waitForError("has gone away", 3s)) << run->errors();
  broker.start();
  ASSERT_EQ(run->wait(15s), 0) << run->errors();
  const std::string& errors = run->errors();
  std::size_t connected = 0;
  // Counts the connection notices: one for the start and one for the return. A third would mean
  // that the connection was lost once more.
  for (std::size_t at = errors.find(": connected"); at != std::string::npos;
       at = errors.find(": connected", at + 1)) {
    ++connected;
  }
  EXPECT_EQ(connected, 2u) << errors;
  long published = 0, dropped = 0;
  const std::size_t summary = errors.find("simulate: ");
  ASSERT_NE(summary, std::string::npos) << errors;
  // sscanf returns how many numbers it read, so 2 means that both counts were found in the summary
  // line.
  ASSERT_EQ(std::sscanf(errors.c_str() + summary,
                        "simulate: %ld bursts published, %ld dropped while the broker was away",
                        &published, &dropped),
            2)
      << errors;
  // 20 receivers times 5 epochs: each burst has to be counted either as published or as dropped,
  // however the outage falls between the epochs.
  EXPECT_EQ(published + dropped, 100);
  EXPECT_GT(dropped, 0);
  EXPECT_GE(published, 40);  // the first two epochs at least, and the last after the return
}

TEST(FleetOverMqtt, MonitorOnATopicFilterDecodesTheFleetAndCountsEachTopic) {
  MosquittoBroker broker;
  const std::string stats = tempPath("mqtt-stats.json");
  Process monitor({EZZ_CLI_PROGRAM, "monitor", "--port", broker.url() + "/ezerozade/+/nmea",
                   "--decode", "--modern", "--stats-json", stats});
  ASSERT_TRUE(monitor.waitForError(": connected", 3s)) << monitor.errors();
  // Stops at the colon, since the broker's port number follows and is not fixed in the test.
  EXPECT_NE(monitor.errors().find("COM1 is MQTT topic ezerozade/+/nmea on 127.0.0.1:"),
            std::string::npos);
  std::this_thread::sleep_for(200ms);  // its subscription on its way
  auto run =
      simulate({"--fleet", "3", "--count", "2", "--sentences", "GGA,RMC", "--mqtt", broker.url()});
  ASSERT_EQ(run->wait(10s), 0) << run->errors();
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  // Waits until six positions are described, one for each of 3 receivers in 2 epochs. Running out
  // of time is no failure here; the counts in the statistics below would show what is missing.
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string& output = monitor.output();
    std::size_t described = 0;
    for (std::size_t at = output.find("you were at"); at != std::string::npos;
         at = output.find("you were at", at + 1)) {
      ++described;
    }
    if (described >= 6) break;
    monitor.wait(20ms);
  }
  monitor.signal(SIGINT);
  // The statistics are read after the program has ended, when it can no longer be writing them.
  ASSERT_EQ(monitor.wait(3s), 130);
  const auto document = nlohmann::json::parse(readFile(stats), nullptr, false);
  std::filesystem::remove(stats);
  ASSERT_TRUE(document.is_object());
  const auto& topics = document["topics"];
  ASSERT_EQ(topics.size(), 3u) << document.dump();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(topics[i]["topic"], "ezerozade/rx0000" + std::to_string(i + 1) + "/nmea");
    // Each receiver's two epochs are two messages, and with a GGA and an RMC in each they make
    // four sentences.
    EXPECT_EQ(topics[i]["messages"], 2);
    EXPECT_EQ(topics[i]["sentences"], 4);
  }
  for (const auto& row : document["sentences"]) {
    // These rows count by kind of sentence over all topics: 3 receivers times 2 epochs.
    EXPECT_EQ(row["count"], 6) << row.dump();
    EXPECT_EQ(row["refused"], 0) << row.dump();
  }
}

TEST(FleetOnStandardOutput, EveryLineCarriesItsReceiversTagBlock) {
  auto run = simulate({"--fleet", "3", "--fleet-first-id", "7", "--count", "2", "--sentences",
                       "GGA,RMC", "--output", "-"});
  ASSERT_EQ(run->wait(10s), 0) << run->errors();
  EXPECT_NE(run->errors().find("simulate: 6 bursts written"), std::string::npos) << run->errors();
  std::istringstream lines(run->output());
  std::vector<std::string> tags;
  for (std::string line; std::getline(lines, line);) {
    // Searches from position 1 because the backslash at 0 opens the tag block; the next one closes
    // it.
    const std::size_t close = line.find('\\', 1);
    ASSERT_TRUE(line.starts_with('\\') && close != std::string::npos) << line;
    tags.push_back(line.substr(0, close + 1));
    // From close + 1 the line has size - close - 1 characters left, and one less leaves out the
    // "\r" that getline does not remove.
    EXPECT_TRUE(checksumValid(line.substr(close + 1, line.size() - close - 2))) << line;
  }
  // 3 receivers times 2 epochs times 2 sentences.
  ASSERT_EQ(tags.size(), 12u);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    EXPECT_EQ(tags[i], tagBlockPrefix("s:rx0000" + std::to_string(7 + i / 2 % 3))) << i;
  }
}

TEST(FleetOptions, AreRefusedWithTheirReasonAndStatusTwo) {
  // reason is a part of standard error, so a row can leave out the text around it.
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--fleet", "0"}, "--fleet: expected a whole number of receivers from 1 to 100000"},
      {{"--fleet", "3", "--fleet-speed", "9,1"}, "--fleet-speed: expected MIN,MAX"},
      {{"--mqtt", "mqtt://127.0.0.1/a/b"}, "the topic goes in --mqtt-topic"},
      {{"--mqtt", "http://x"}, "--mqtt: http://x: expected mqtt://"},
      {{"--mqtt", "mqtt://127.0.0.1", "--mqtt-topic", "a/+/b"}, "is no topic to publish to"},
      {{"--mqtt", "mqtt://127.0.0.1", "--mqtt-qos", "2"}, "--mqtt-qos"},
      {{"--mqtt", "mqtt://127.0.0.1", "--payload", "xml"}, "is not nmea, json or owntracks"},
      {{"--mqtt", "mqtt://127.0.0.1", "--output", "-"}, "--mqtt and --output: choose one"},
  };
  for (const Case& c : cases) {
    auto run = simulate(c.args);
    // No broker is started for these rows: the options have to be refused before any connection
    // matters, and status 2 tells that from a failure at run time.
    EXPECT_EQ(run->wait(5s), 2) << c.reason;
    EXPECT_NE(run->errors().find(c.reason), std::string::npos) << run->errors();
  }
}

TEST(FleetOverMqtt, CtrlCEndsTheRunAtOnceWithTheUsualStatus) {
  MosquittoBroker broker;
  // Neither --count nor --duration is given, so the run would go on until the signal comes.
  auto run = simulate({"--fleet", "1000", "--mqtt", broker.url()});
  ASSERT_TRUE(run->waitForError(": connected", 3s)) << run->errors();
  std::this_thread::sleep_for(300ms);
  run->signal(SIGINT);
  EXPECT_EQ(run->wait(2s), 130);
  // The summary is still printed after an interrupt, so the run ended in an orderly way and was
  // not simply killed, which 130 alone would not show.
  EXPECT_NE(run->errors().find(" dropped while the broker was away"), std::string::npos);
}

}  // namespace
