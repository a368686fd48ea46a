// Paced playback end to end without a port: a log's epochs through the sender of sources on a
// fake clock, so departures are checked to the nanosecond without sleeping.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>

#include "fake_pace_clock.h"
#include "platform/text_mode_file.h"
#include "transmit/pass_sources.h"
#include "transmit/playback_source.h"
#include "transmit/source_sender.h"

namespace {

using namespace std::chrono_literals;

struct Sent {
  std::chrono::nanoseconds at;
  std::string bytes;
};

struct Recorder {
  FakePaceClock clock;
  std::vector<Sent> sent;
  DepartureSink sink() {
    return [this](std::string_view bytes) {
      sent.push_back({clock.sinceStart(), std::string(bytes)});
      return true;
    };
  }
};

RestampTime fixedWall() {
  return RestampTime{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}} + 12h;
}

PlaybackLog corpusLog(const char* name) {
  PlaybackLog log;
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

TEST_P(CorpusPacing, EpochsLeaveAtTheirOffsetsDividedByTheSpeed) {
  const double speed = GetParam();
  const PlaybackLog log = corpusLog("bu353s4.log");
  ASSERT_GT(log.epochs.size(), 10u);
  ASSERT_TRUE(log.timed);
  PlaybackSettings settings;
  settings.speedFactor = speed;
  PlaybackSource source(log, settings, nullptr, fixedWall);
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(source.startPass(error));
  ASSERT_EQ(playPass(source, recorder.clock, nullptr, recorder.sink()), RunEnd::Finished);
  ASSERT_EQ(recorder.sent.size(), log.epochs.size());
  std::string out;
  for (std::size_t i = 0; i < log.epochs.size(); ++i) {
    const double expected = log.epochs[i].offset / speed;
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
  settings.skipSeconds = 2.5;
  PlaybackProgress progress;
  PlaybackSource source(log, settings, &progress, fixedWall);
  Recorder recorder;
  SourceRun run{&source, nullptr, &recorder.clock, recorder.sink(), 500ms, 2};
  std::string error;
  ASSERT_EQ(runSource(run, error), RunEnd::Finished);
  // Pass 1 from 3 s into the log: 0 and 2 s. Pause 0.5 s. Pass 2 whole: 2.5, 4.5, 5.5, 7.5 s.
  std::vector<double> at;
  for (const auto& sent : recorder.sent) {
    at.push_back(std::chrono::duration<double>(sent.at).count());
  }
  EXPECT_EQ(at, (std::vector<double>{0, 2, 2.5, 4.5, 5.5, 7.5}));
  EXPECT_EQ(recorder.sent[0].bytes, "$GPRMC,120003,A*00\n");
  EXPECT_EQ(progress.positionMs, 5000);
  EXPECT_EQ(progress.totalMs, 5000);
}

TEST(PacedPlaybackTest, StopEndsTheRunAtOnce) {
  PlaybackLog log = cutIntoEpochs("$GPRMC,120000,A*00\n$GPRMC,120001,A*00\n", {});
  PlaybackSource source(log, {}, nullptr, fixedWall);
  Recorder recorder;
  recorder.clock.stopAtWait(1);
  SourceRun run{&source, nullptr, &recorder.clock, recorder.sink(), 1000ms, 0};
  std::string error;
  EXPECT_EQ(runSource(run, error), RunEnd::Stopped);
  EXPECT_EQ(recorder.sent.size(), 1u);
}

TEST(PacedPlaybackTest, RestampedEpochsFollowTheLogSpacingFromNow) {
  PlaybackLog log = cutIntoEpochs(
      "$GPGGA,235959.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*5E\n"
      "$GPGSV,1,1,01,01,40,083,46*40\n"
      "$GPGGA,000001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*5E\n",
      {});
  PlaybackSettings settings;
  settings.restamp = true;
  settings.speedFactor = 10;
  PlaybackSource source(log, settings, nullptr, fixedWall);
  Recorder recorder;
  std::string error;
  ASSERT_TRUE(source.startPass(error));
  playPass(source, recorder.clock, nullptr, recorder.sink());
  ASSERT_EQ(recorder.sent.size(), 2u);
  EXPECT_EQ(recorder.sent[0].bytes.substr(0, 17), "$GPGGA,120000.00,");
  EXPECT_NE(recorder.sent[0].bytes.find("$GPGSV,1,1,01,01,40,083,46*40\n"), std::string::npos);
  EXPECT_EQ(recorder.sent[1].bytes.substr(0, 17), "$GPGGA,120001.50,");
}

TEST(PacedPlaybackTest, WholeFileSourceGivesTheFilePassInBlocks) {
  std::string pattern = std::string(testing::TempDir()) + "ezz-whole-XXXXXX";
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "$GPGSV,1,1,01,01,40,083,46*40\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  WholeFileSource source(pattern, nullptr);
  Recorder recorder;
  SourceRun run{&source, nullptr, &recorder.clock, recorder.sink(), 1000ms, 2};
  std::string error;
  ASSERT_EQ(runSource(run, error), RunEnd::Finished);
  std::string lf;
  for (int i = 0; i < 40; ++i) lf += "$GPGSV,1,1,01,01,40,083,46*40\n";
  ASSERT_EQ(recorder.sent.size(), 6u);  // 1200 bytes: 512 + 512 + 176, twice
  EXPECT_EQ(recorder.sent[0].bytes.size(), 512u);
  std::string out;
  for (const auto& sent : recorder.sent) out += sent.bytes;
  EXPECT_EQ(out, lf + lf);
  unlink(pattern.c_str());
  EXPECT_FALSE(source.startPass(error));
  EXPECT_NE(error.find("again for the next pass"), std::string::npos);
}

}  // namespace
