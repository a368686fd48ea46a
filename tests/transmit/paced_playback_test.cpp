// Paced playback end to end without a port: a log's epochs through the send session on a fake
// clock, so departures are checked to the nanosecond without sleeping.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>

#include "../link/test_support.h"
#include "platform/text_mode_file.h"
#include "recording_output.h"
#include "transmit/pass_sources.h"
#include "transmit/playback_source.h"
#include "transmit/send_session.h"

namespace {

using namespace std::chrono_literals;

// A session on a fake clock that records what it writes.
struct Recorder {
  // The order of these members matters: the output refers to the clock, and the session to all
  // three, so they must be built before it and destroyed after it.
  FakePaceClock clock;
  RecordingOutput output{clock};
  RecordingTarget target;
  SendSession session{output, clock, target};
  const std::vector<RecordingOutput::Write>& sent = output.writes;

  // Runs a source to its end and returns how it ended. The interval is the pause between two
  // passes, and wait() returns before the caller looks at what was sent.
  SendEnd play(std::unique_ptr<SendSource> source, int passLimit = 1,
               std::chrono::milliseconds interval = 1000ms) {
    SendRequest request;
    request.source = std::move(source);
    request.passLimit = passLimit;
    request.interval = interval;
    EXPECT_TRUE(session.start(std::move(request)));
    return session.wait().end;
  }
};

// Noon on a fixed day, passed to the source in place of the real time, so that restamped sentences
// come out the same in every run.
RestampTime fixedWall() {
  return RestampTime{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}} + 12h;
}

PlaybackLog corpusLog(const char* name) {
  PlaybackLog log;
  // A failed load is reported here but does not stop the test; callers check the log's contents
  // themselves.
  EXPECT_EQ(loadPlaybackLog(std::string(EZZ_CORPUS_DIR) + "/gpsd/" + name, {}, log),
            PlaybackLoad::Ok);
  return log;
}

std::string joined(const PlaybackLog& log) {
  std::string text;
  for (const auto& epoch : log.epochs) {
    for (const auto& line : epoch.lines) text += line;
  }
  return text;
}

class CorpusPacing : public testing::TestWithParam<double> {};

// Times are measured from the fake clock's zero, where the run starts. An epoch 5 s into the log
// leaves at 5 s at speed 1 and at 0.5 s at speed 10.
TEST_P(CorpusPacing, EpochsLeaveAtTheirOffsetsDividedByTheSpeed) {
  const double speed = GetParam();
  const PlaybackLog log = corpusLog("bu353s4.log");
  ASSERT_GT(log.epochs.size(), 10u);
  ASSERT_TRUE(log.timed);
  PlaybackSettings settings;
  settings.speedFactor = speed;
  Recorder recorder;
  ASSERT_EQ(recorder.play(std::make_unique<PlaybackSource>(log, settings, fixedWall)),
            SendEnd::Finished);
  ASSERT_EQ(recorder.sent.size(), log.epochs.size());
  std::string out;
  for (std::size_t i = 0; i < log.epochs.size(); ++i) {
    const double expected = log.epochs[i].offset / speed;
    // One microsecond allows for rounding when offsets in seconds become clock ticks.
    EXPECT_NEAR(std::chrono::duration<double>(recorder.sent[i].at).count(), expected, 1e-6)
        << "epoch " << i;
    out += recorder.sent[i].bytes;
  }
  EXPECT_EQ(out, joined(log));  // every line once, in order, unchanged
}

INSTANTIATE_TEST_SUITE_P(Speeds, CorpusPacing, testing::Values(1.0, 10.0));

TEST(PacedPlaybackTest, SkipStartsIntoTheLogAndLoopRepeatsFromItsStart) {
  PlaybackLog log = cutIntoEpochs(
      "$GPRMC,120000,A*00\n$GPRMC,120002,A*00\n$GPRMC,120003,A*00\n$GPRMC,120005,A*00\n", {});
  PlaybackSettings settings;
  // No epoch lies at 2.5 s, so playback begins with the next one, at 3 s, and sends it at once
  // instead of waiting out the half second.
  settings.skipSeconds = 2.5;
  Recorder recorder;
  ASSERT_EQ(recorder.play(std::make_unique<PlaybackSource>(log, settings, fixedWall), 2, 500ms),
            SendEnd::Finished);
  // Pass 1 from 3 s into the log: 0 and 2 s. Pause 0.5 s. Pass 2 whole: 2.5, 4.5, 5.5, 7.5 s.
  std::vector<double> at;
  for (const auto& sent : recorder.sent) {
    at.push_back(std::chrono::duration<double>(sent.at).count());
  }
  // Exact comparison works because all of these times are multiples of half a second, which a
  // double holds without rounding.
  EXPECT_EQ(at, (std::vector<double>{0, 2, 2.5, 4.5, 5.5, 7.5}));
  EXPECT_EQ(recorder.sent[0].bytes, "$GPRMC,120003,A*00\n");
  // At the start, then after each departure: where the last one stands in the log.
  using Progress = std::pair<std::int64_t, std::int64_t>;
  // Each pair is the position in the log and its length, in milliseconds. Positions count from the
  // start of the log, not of the playback, so the first departure reports 3000. The second pass
  // adds no entry of its own before its first departure.
  EXPECT_EQ(recorder.target.progress(), (std::vector<Progress>{{0, 5000},
                                                               {3000, 5000},
                                                               {5000, 5000},
                                                               {0, 5000},
                                                               {2000, 5000},
                                                               {3000, 5000},
                                                               {5000, 5000}}));
}

TEST(PacedPlaybackTest, StopEndsTheRunAtOnce) {
  PlaybackLog log = cutIntoEpochs("$GPRMC,120000,A*00\n$GPRMC,120001,A*00\n", {});
  Recorder recorder;
  // Waits count from 0, so the first epoch gets its wait and leaves, and the stop arrives in the
  // wait for the second.
  recorder.clock.stopAtWait(1);
  EXPECT_EQ(recorder.play(std::make_unique<PlaybackSource>(log, PlaybackSettings{}, fixedWall), 0),
            SendEnd::Stopped);
  EXPECT_EQ(recorder.sent.size(), 1u);
}

// The log crosses midnight: from 23:59:59.50 to 00:00:01.00 is 1.5 s and not almost a day
// backwards. The new stamps keep that 1.5 s, from 12:00:00.00 to 12:00:01.50, although speed 10
// shortens the wait between departures.
TEST(PacedPlaybackTest, RestampedEpochsFollowTheLogSpacingFromNow) {
  PlaybackLog log = cutIntoEpochs(
      "$GPGGA,235959.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*5E\n"
      "$GPGSV,1,1,01,01,40,083,46*40\n"
      "$GPGGA,000001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*5E\n",
      {});
  PlaybackSettings settings;
  settings.restamp = true;
  settings.speedFactor = 10;
  Recorder recorder;
  recorder.play(std::make_unique<PlaybackSource>(log, settings, fixedWall));
  ASSERT_EQ(recorder.sent.size(), 2u);
  // Only the first 17 characters, up to the comma after the time, are compared, because the
  // checksum at the end changes with the time.
  EXPECT_EQ(recorder.sent[0].bytes.substr(0, 17), "$GPGGA,120000.00,");
  // GSV has no time field, so it stays in the epoch of the GGA before it and goes out unchanged.
  EXPECT_NE(recorder.sent[0].bytes.find("$GPGSV,1,1,01,01,40,083,46*40\n"), std::string::npos);
  EXPECT_EQ(recorder.sent[1].bytes.substr(0, 17), "$GPGGA,120001.50,");
}

TEST(PacedPlaybackTest, WholeFileSourceGivesTheFilePassInBlocks) {
  // mkstemp() overwrites the X characters in place, so after the call this string is the real path
  // used below.
  std::string pattern = std::string(testing::TempDir()) + "ezz-whole-XXXXXX";
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  std::string text;
  // The file has CR LF line ends but the expected output only LF: each line shrinks from 31 to 30
  // bytes, and 40 of them make 1200.
  for (int i = 0; i < 40; ++i) text += "$GPGSV,1,1,01,01,40,083,46*40\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  Recorder recorder;
  ASSERT_EQ(recorder.play(std::make_unique<WholeFileSource>(pattern, nullptr), 2),
            SendEnd::Finished);
  std::string lf;
  for (int i = 0; i < 40; ++i) lf += "$GPGSV,1,1,01,01,40,083,46*40\n";
  ASSERT_EQ(recorder.sent.size(), 6u);  // 1200 bytes: 512 + 512 + 176, twice
  // Blocks are cut by size and not at line ends; 512 is not a multiple of 30. The last block of a
  // pass stays short instead of being filled from the next one.
  EXPECT_EQ(recorder.sent[0].bytes.size(), 512u);
  std::string out;
  for (const auto& sent : recorder.sent) out += sent.bytes;
  EXPECT_EQ(out, lf + lf);
  unlink(pattern.c_str());
  // With the file removed, starting a pass has to fail with a message instead of sending nothing.
  WholeFileSource gone(pattern, nullptr);
  std::string error;
  EXPECT_FALSE(gone.startPass(PaceTime{}, error));
  EXPECT_NE(error.find("again for the next pass"), std::string::npos);
}

}  // namespace
