// The simulated receiver in UBX: its messages carry the model's state, and it answers polls and
// configuration as a u-blox 8 does.
#include "simulate/ubx_writer.h"

#include <gtest/gtest.h>

#include <optional>

#include "simulate/receiver_source.h"
#include "simulate/ubx_commands.h"
#include "ubx/ubx_decoder.h"
#include "ubx/ubx_stream.h"

using namespace std::chrono;

#include "sim_time_at.h"

namespace {

// The frames of a byte string, decoded.
struct Decoded {
  // Name and payload are copies, so they remain valid after the decoder and the splitter in
  // framesOf() are gone.
  std::string name;
  std::string payload;
  std::string description;
};
// Feeds the bytes through the stream splitter as a reader of the port would, then calls finish()
// to say that nothing follows. Stray bytes between frames and frames that do not decode fail the
// test, so callers need only look at the messages.
std::vector<Decoded> framesOf(const std::string& bytes) {
  struct Sink : UbxStreamSplitter::Sink {
    void text(std::string_view) override { ADD_FAILURE() << "text between frames"; }
    void frame(const UbxFrame& frame) override {
      UbxDecoder decoder;
      EXPECT_TRUE(decoder.decode(frame)) << decoder.error();
      out.push_back({decoder.name(), std::string(frame.payload), decoder.description()});
    }
    std::vector<Decoded> out;
  } sink;
  UbxStreamSplitter splitter;
  splitter.feed(bytes, sink);
  splitter.finish(sink);
  return sink.out;
}

// Looks up the field layout by message name, so that fields can be read by name. The tests keep
// the frame alive while they read from its view.
UbxMessageView viewOf(const Decoded& frame) {
  return {findUbxMessage(frame.name), frame.payload};
}

// iTow is the time of week rounded to the nearest millisecond and fTow the signed rest in
// nanoseconds. Monday noon is 36 h or 129,600 s into the week, and 18 leap seconds make it
// 129,618,000 ms. A further 0.6 ms rounds up to 129,618,001 and leaves -400,000 ns.
TEST(GpsTime, WeekAndTimeOfWeekCountTheLeapSeconds) {
  const struct {
    const char* utc;
    int week;
    std::int64_t iTow;
    std::int64_t fTow;
  } cases[] = {
      {"2026-06-01T12:00:00Z", 2421, 129618000, 0},
      {"1980-01-06T00:00:00Z", 0, 18000, 0},
      // The last UTC second of a GPS week lies 18 s before its end.
      {"2026-06-06T23:59:42Z", 2422, 0, 0},
      {"2026-06-01T12:00:00.0004Z", 2421, 129618000, 400000},
      {"2026-06-01T12:00:00.0006Z", 2421, 129618001, -400000},
  };
  for (const auto& c : cases) {
    const GpsTime gps = gpsTimeOf(at(c.utc));
    const std::int64_t weekMs = 604800000;
    // Compares week and time of week as one count of milliseconds, 604,800,000 to the week. Week
    // 2421 with a full week of milliseconds would thus equal week 2422 with 0.
    EXPECT_EQ(gps.week * weekMs + gps.iTow, c.week * weekMs + c.iTow) << c.utc;
    EXPECT_EQ(gps.fTow, c.fTow) << c.utc;
  }
}

TEST(UbxWriter, AnEpochCarriesTheModelsState) {
  Scenario scenario;
  scenario.speed = 10;
  scenario.course = 90;
  // The cold start lasts 5 s, so of the two epochs tested below, second 1 has no fix and second 10
  // has one.
  scenario.coldStart = 5;
  scenario.ubxMessages = {UbxMessageKind::NavPvt,    UbxMessageKind::NavSat,
                          UbxMessageKind::NavVelned, UbxMessageKind::NavStatus,
                          UbxMessageKind::NavPosllh, UbxMessageKind::NavEoe};
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(scenario, start, {}, {});
  const UbxWriter writer(scenario, start);
  for (const double second : {1.0, 10.0}) {
    const ReceiverState state = model.stateAt(start + seconds(static_cast<int>(second)));
    std::string bytes;
    writer.epoch(scenario.ubxMessages, state, bytes);
    const std::vector<Decoded> frames = framesOf(bytes);
    // One frame for each kind asked for, in the order of the request; the indexes below rely on
    // that order. NAV-EOE has to be last, because it tells the reader that the epoch is complete.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames.back().name, "NAV-EOE");
    const UbxMessageView pvt = viewOf(frames[0]);
    EXPECT_EQ(pvt.value("fixType"), state.fix ? 3 : 0) << second;
    // Bit 0 of the flags says that the fix is valid, and fixType 3 is a 3D fix. Both have to agree
    // with the model before and after the cold start.
    EXPECT_EQ(static_cast<int>(pvt.value("flags")) & 1, state.fix ? 1 : 0) << second;
    EXPECT_EQ(pvt.value("numSV"), state.sky.usedCount());
    // Position is compared in both epochs, with and without a fix. The tolerances are one step of
    // the wire format: 1e-7 degrees here and 1 mm for the height.
    EXPECT_NEAR(pvt.value("lat"), state.motion.latitude, 1e-7);
    EXPECT_NEAR(pvt.value("lon"), state.motion.longitude, 1e-7);
    EXPECT_NEAR(pvt.value("hMSL"), state.motion.altitude, 1e-3);
    // Course 90 is due east, so the whole 10 m/s appears in velE, in mm/s, and equals the ground
    // speed.
    EXPECT_NEAR(pvt.value("velE"), 10000, 1);
    EXPECT_NEAR(pvt.value("gSpeed"), 10000, 1);
    EXPECT_NEAR(pvt.value("headMot"), 90, 1e-5);
    // The run starts on a full minute, so the second shown equals the second of the run; the
    // comparisons pick 10 or 1.
    EXPECT_EQ(pvt.value("sec"), 10 * (second == 10.0) + 1 * (second == 1.0));
    EXPECT_EQ(viewOf(frames[2]).value("gSpeed"), 1000);  // NAV-VELNED in cm/s
    EXPECT_EQ(viewOf(frames[3]).value("gpsFix"), state.fix ? 3 : 0);
    EXPECT_NEAR(viewOf(frames[4]).value("lat"), state.motion.latitude, 1e-7);

    const UbxMessageView sat = viewOf(frames[1]);
    // The loop indexes the model's list by block number, so the sizes have to match before it
    // starts.
    ASSERT_EQ(sat.blockCount(), state.sky.inView.size());
    for (std::size_t i = 0; i < sat.blockCount(); ++i) {
      const SimulatedSatellite& expected = state.sky.inView[i];
      EXPECT_EQ(sat.blockValue(i, "svId"), expected.id);
      EXPECT_EQ(sat.blockValue(i, "cno"), expected.snr);
      // Bit 3 of a satellite's flags says that it is used in the solution.
      EXPECT_EQ((static_cast<int>(sat.blockValue(i, "flags")) & 0x08) != 0, expected.used);
    }
  }
}

// Jamming, spoofing and a leap second reach the binary messages as they reach the sentences:
// GPS time runs on through the inserted second while UTC shows 23:59:60.
TEST(UbxWriter, EventsReachTheBinaryMessages) {
  Scenario scenario;
  scenario.events.leapSecond = true;
  scenario.events.spoofs.push_back({.at = 1, .distance = 500, .bearing = 90});
  // Jamming covers seconds 20 to 50 of the run, so only the last row below, at second 30, falls
  // into it.
  scenario.events.jams.push_back({.at = 20, .duration = 30});
  const SimTime start = at("2026-06-30T23:59:58Z");
  const ReceiverModel model(scenario, start, {}, {});
  const UbxWriter writer(scenario, start);
  const std::vector<UbxMessageKind> kinds = {UbxMessageKind::NavPvt, UbxMessageKind::NavTimegps,
                                             UbxMessageKind::NavStatus};
  // The run starts at 23:59:58, so second 2 shows 60 and second 3 shows 0, where leapS goes from
  // 18 to 19. Second 30 shows 27, one less than without the inserted second. Spoofing is reported
  // from second 1 (state 2 instead of 1) and stays reported while jamming takes the fix away.
  const struct {
    int second;     // of the run
    int utcSecond;  // shown
    int leapS;
    int spoofDetState;
    int fixType;
  } cases[] = {
      {0, 58, 18, 1, 3}, {1, 59, 18, 2, 3}, {2, 60, 18, 2, 3}, {3, 0, 19, 2, 3}, {30, 27, 19, 2, 0},
  };
  // Empty for the first row, which has no earlier epoch to compare with.
  std::optional<double> lastTow;
  for (const auto& c : cases) {
    std::string bytes;
    writer.epoch(kinds, model.stateAt(start + seconds(c.second)), bytes);
    const std::vector<Decoded> frames = framesOf(bytes);
    ASSERT_EQ(frames.size(), 3u);
    const UbxMessageView pvt = viewOf(frames[0]);
    EXPECT_EQ(pvt.value("sec"), c.utcSecond) << c.second;
    EXPECT_EQ(pvt.value("fixType"), c.fixType) << c.second;
    EXPECT_EQ(viewOf(frames[1]).value("leapS"), c.leapS) << c.second;
    // The spoofing state takes bits 3 and 4 of flags2, hence the shift by 3 and the mask of two
    // bits.
    EXPECT_EQ((static_cast<int>(viewOf(frames[2]).value("flags2")) >> 3) & 3, c.spoofDetState)
        << c.second;
    // Only the first four rows are one second apart; the step to second 30 is 27 s. GPS time must
    // advance by exactly 1000 ms even into and out of second 60.
    if (lastTow && c.second <= 3) {
      EXPECT_EQ(pvt.value("iTOW") - *lastTow, 1000) << c.second;
    }
    lastTow = pvt.value("iTOW");
  }
}

struct Command {
  const char* name;
  std::string frame;
  std::vector<std::string> answers;  // message names, in order
};

// Payloads with zero bytes need std::string with an explicit length, because a plain literal would
// end at the first zero.
std::string command(std::uint8_t cls, std::uint8_t id, std::string payload) {
  return ubxFrameOf(cls, id, payload);
}

TEST(UbxCommands, PollsAreAnsweredAndConfigurationIsAcknowledgedOrRefused) {
  // A poll of a NAV or MON message brings the message alone, and a poll of a CFG message brings
  // the message and then ACK-ACK. CFG-MSG polls with two bytes and sets with three; four bytes fit
  // neither and are refused. The refused CFG-RATE asks for 0x32 = 50 ms, or 20 Hz. NAV-TIMEUTC
  // shows that a poll can fetch a message that is not part of the regular output.
  const Command commands[] = {
      {"MON-VER poll", command(0x0A, 0x04, ""), {"MON-VER"}},
      {"NAV-PVT poll", command(0x01, 0x07, ""), {"NAV-PVT"}},
      {"NAV-TIMEUTC poll, not sent but known", command(0x01, 0x21, ""), {"NAV-TIMEUTC"}},
      {"CFG-MSG poll", command(0x06, 0x01, std::string("\x01\x07", 2)), {"CFG-MSG", "ACK-ACK"}},
      {"CFG-PRT poll", command(0x06, 0x00, std::string("\x01", 1)), {"CFG-PRT", "ACK-ACK"}},
      {"CFG-RATE poll", command(0x06, 0x08, ""), {"CFG-RATE", "ACK-ACK"}},
      {"CFG-MSG off", command(0x06, 0x01, std::string("\x01\x04\x00", 3)), {"ACK-ACK"}},
      {"CFG-VALSET",
       command(0x06, 0x8A, std::string("\x00\x01\x00\x00\x01\x00\x21\x30\x64\x00", 10)),
       {"ACK-ACK"}},
      {"CFG-MSG of the wrong length", command(0x06, 0x01, std::string(4, '\x01')), {"ACK-NAK"}},
      {"CFG-RATE too fast",
       command(0x06, 0x08, std::string("\x32\x00\x01\x00\x01\x00", 6)),
       {"ACK-NAK"}},
      {"CFG-NAV5, not known", command(0x06, 0x24, std::string(36, '\0')), {"ACK-NAK"}},
      {"a poll of a message not sent", command(0x01, 0x22, ""), {"ACK-NAK"}},
  };
  Scenario scenario;
  scenario.protocol = WireProtocol::Ubx;
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(scenario, start, {}, {});
  const UbxWriter writer(scenario, start);
  const ReceiverState state = model.stateAt(start);
  for (const Command& c : commands) {
    // New settings for every command, so that switching a message off in one case cannot change
    // the answer in the next.
    PortOutputSettings settings = portOutputSettingsOf(scenario);
    UbxFrame frame;
    ASSERT_TRUE(readUbxFrame(c.frame, frame));
    std::string out;
    answerUbxCommand(frame, settings, writer, state, out);
    std::vector<std::string> names;
    for (const Decoded& answer : framesOf(out)) names.push_back(answer.name);
    // Compares the whole list, so a missing, additional or misplaced answer fails.
    EXPECT_EQ(names, c.answers) << c.name;
  }
}

TEST(UbxCommands, ConfigurationChangesWhatGoesOut) {
  Scenario scenario;
  scenario.protocol = WireProtocol::NmeaUbx;
  const SimTime start = at("2026-06-01T12:00:00Z");
  const ReceiverModel model(scenario, start, {}, {});
  const UbxWriter writer(scenario, start);
  PortOutputSettings settings = portOutputSettingsOf(scenario);
  // Applies one command to the shared settings, so the changes add up from call to call; the
  // answers are not looked at. ASSERT_TRUE needs a function returning void and leaves only this
  // lambda, not the test.
  const auto apply = [&](const std::string& bytes) {
    UbxFrame frame;
    ASSERT_TRUE(readUbxFrame(bytes, frame));
    std::string out;
    answerUbxCommand(frame, settings, writer, model.stateAt(start), out);
  };
  apply(command(0x06, 0x01, std::string("\x01\x04\x00", 3)));                      // NAV-DOP off
  // The eight-byte form carries one rate per port, and a rate other than zero switches the message
  // on. The three-byte form above carries a single rate, where 0 means off.
  apply(command(0x06, 0x01, std::string("\x01\x06\x00\x01\x00\x00\x00\x00", 8)));  // NAV-SOL on
  // Class 0xF0 stands for the NMEA sentences, so this changes settings.sentences and leaves the
  // binary list alone.
  apply(command(0x06, 0x01, std::string("\xF0\x03\x00", 3)));                      // GSV off
  apply(command(0x06, 0x08, std::string("\xC8\x00\x01\x00\x01\x00", 6)));          // 200 ms
  std::string list;
  for (const UbxMessageKind kind : settings.ubxMessages)
    list += std::string(ubxKindName(kind)) + " ";
  // NAV-DOP is gone, and NAV-SOL was put in before NAV-EOE, which still has to close the epoch.
  EXPECT_EQ(list, "NAV-PVT NAV-SAT NAV-TIMEGPS NAV-STATUS NAV-SOL NAV-EOE ");
  EXPECT_EQ(settings.sentences, (std::vector<SentenceKind>{SentenceKind::GGA, SentenceKind::GSA,
                                                           SentenceKind::RMC, SentenceKind::VTG}));
  // 1000 ms / 200 ms = 5 epochs per second.
  EXPECT_DOUBLE_EQ(settings.rate, 5);
  apply(command(
      0x06, 0x00,
      std::string(
          "\x01\x00\x00\x00\xC0\x08\x00\x00\x80\x25\x00\x00\x07\x00\x01\x00\x00\x00\x00\x00", 20)));
  // The port setting chooses the protocols sent: after it only UBX goes out, although the scenario
  // began with both.
  EXPECT_TRUE(settings.ubxOut);
  EXPECT_FALSE(settings.nmeaOut);
}

TEST(UbxCommands, TheSourceAnswersWithTheNextEpochAndTakesTheNewRate) {
  Scenario scenario;
  scenario.protocol = WireProtocol::Ubx;
  // A single message per epoch, so whatever else appears in the bytes must be an answer.
  scenario.ubxMessages = {UbxMessageKind::NavEoe};
  const SimTime start = at("2026-06-01T12:00:00Z");
  // Shared by both sides: the test feeds received bytes in, and the source takes the commands out
  // when it builds the next epoch.
  auto inbox = std::make_shared<UbxCommandInbox>();
  ReceiverSource source(
      std::make_shared<const ReceiverModel>(scenario, start, std::vector<RoutePoint>{},
                                            std::vector<AlmanacEntry>{}),
      RunStart{start, steady_clock::time_point{}}, RunLimits{}, inbox);
  std::string error;
  ASSERT_TRUE(source.startPass(PaceTime{}, error));
  auto first = source.next(PaceTime{});
  ASSERT_TRUE(first);
  // A poll split over two reads, then a rate of 10 Hz.
  const std::string poll = command(0x0A, 0x04, "");
  // Three bytes are not yet a frame, so the inbox has to keep them until the rest arrives.
  inbox->feed(poll.substr(0, 3));
  inbox->feed(poll.substr(3) + command(0x06, 0x08, std::string("\x64\x00\x01\x00\x01\x00", 6)));
  auto second = source.next(PaceTime{} + first->due);
  ASSERT_TRUE(second);
  std::vector<std::string> names;
  for (const Decoded& frame : framesOf(second->bytes)) names.push_back(frame.name);
  // Answers go out ahead of the epoch's own messages and in the order of the commands: the version
  // first, then the acknowledgement of the rate.
  EXPECT_EQ(names, (std::vector<std::string>{"MON-VER", "ACK-ACK", "NAV-EOE"}));
  auto third = source.next(PaceTime{} + second->due);
  ASSERT_TRUE(third);
  // 0x64 = 100 ms, so the new rate governs the step from the epoch that carried the
  // acknowledgement to the one after it.
  EXPECT_EQ(third->due - second->due, milliseconds(100));
}

}  // namespace
