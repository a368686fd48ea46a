/*
 * Checks how a captured NMEA log is cut into epochs, the groups of lines that are played back
 * together, and what offset in seconds each epoch gets. Small builders make sentences that differ
 * only in their time, and a table of short logs runs through cutIntoEpochs with default settings.
 * The later tests look at the lines kept in each epoch, at logs without any time, and at loading
 * from disk, where loadPlaybackLog adds its own refusals before the cutting result counts.
 */
#include "transmit/playback_log.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// The checksum stays 6A whatever time is put in, so these tests depend on the time field and not
// on a matching checksum.
std::string rmc(const std::string& time) {
  return "$GPRMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n";
}
std::string gga(const std::string& time) {
  return "$GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n";
}
const std::string kGsv = "$GPGSV,1,1,01,01,40,083,46*40\n";

std::vector<double> offsets(const PlaybackLog& log) {
  std::vector<double> result;
  for (const auto& epoch : log.epochs) result.push_back(epoch.offset);
  return result;
}

struct CuttingCase {
  const char* name;
  std::string text;
  // Seconds from the first epoch, one entry per epoch, so the length also checks how many epochs
  // were cut.
  std::vector<double> offsets;
  int backward;
  int shortened;
};

class Cutting : public testing::TestWithParam<CuttingCase> {};

TEST_P(Cutting, EpochOffsets) {
  const PlaybackLog log = cutIntoEpochs(GetParam().text, PlaybackCutting{});
  EXPECT_EQ(offsets(log), GetParam().offsets);
  EXPECT_EQ(log.backwardTimes, GetParam().backward);
  EXPECT_EQ(log.shortenedGaps, GetParam().shortened);
  EXPECT_TRUE(log.timed);
}

// Sentences with the same time share an epoch, so three lines in the first case give two offsets.
// A 60 s gap is cut to 10 s and counted, and the next second lands on 11. A step back from 120005
// to 120003 adds nothing, but later times are measured from 120003, so 120004 lands on 1. From
// 235959 to 000000 is one second forward, not a step back.
INSTANTIATE_TEST_SUITE_P(
    Logs, Cutting,
    testing::Values(
        CuttingCase{"OneSecondApart", rmc("120000") + gga("120000") + rmc("120001"), {0, 1}, 0, 0},
        CuttingCase{"Decimals", gga("120000.50") + gga("120000.75"), {0, 0.25}, 0, 0},
        CuttingCase{"MidnightContinuesTheDay",
                    rmc("235959") + rmc("000000") + rmc("000001"),
                    {0, 1, 2},
                    0,
                    0},
        CuttingCase{
            "LongGapIsShortened", rmc("120000") + rmc("120100") + rmc("120101"), {0, 10, 11}, 0, 1},
        CuttingCase{"BackwardsIsSentAtOnceAndCounted",
                    rmc("120005") + rmc("120003") + rmc("120004"),
                    {0, 0, 1},
                    1,
                    0},
        CuttingCase{"StampsWinOverSentenceTimes",
                    "2024-05-01T12:00:00.000Z " + rmc("120000") + "2024-05-01T12:00:00.250Z " +
                        rmc("999999") + "2024-05-01T12:00:01.000Z " + rmc("120000"),
                    {0, 0.25, 1},
                    0,
                    0},
        CuttingCase{"StampsAcrossMidnightNeedNoRollover",
                    "2024-05-01T23:59:59.500Z " + kGsv + "2024-05-02T00:00:00.000Z " + kGsv,
                    {0, 0.5},
                    0,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// A line without a time joins the epoch before it. Lines ahead of the first time have none before
// them, so they open the first epoch.
TEST(PlaybackLogTest, UntimedLinesGoWithTheEpochTheyStandIn) {
  const std::string text = kGsv + rmc("120000") + kGsv + rmc("120001") + kGsv;
  const PlaybackLog log = cutIntoEpochs(text, PlaybackCutting{});
  ASSERT_EQ(log.epochs.size(), 2u);
  EXPECT_EQ(log.epochs[0].lines, (std::vector<std::string>{kGsv, rmc("120000"), kGsv}));
  EXPECT_EQ(log.epochs[1].lines, (std::vector<std::string>{rmc("120001"), kGsv}));
}

// GSV carries no time of its own, so the single epoch here gets its time from the stamp, which is
// then stripped from the line.
TEST(PlaybackLogTest, CommentsAndStampsAreLeftOutOfWhatIsSent) {
  const std::string text = "# a capture\n2024-05-01T12:00:00.000Z " + kGsv + "#\n";
  const PlaybackLog log = cutIntoEpochs(text, PlaybackCutting{});
  ASSERT_EQ(log.epochs.size(), 1u);
  EXPECT_EQ(log.epochs[0].lines, std::vector<std::string>{kGsv});
  EXPECT_TRUE(log.stamped);
}

// With no time anywhere, each line becomes its own epoch, 0.5 s after the one before. The last
// line has no line feed and is kept without one being added.
TEST(PlaybackLogTest, WithoutTimesEachLineTakesAnInterval) {
  PlaybackCutting cutting;
  cutting.noTimeLineSeconds = 0.5;
  const PlaybackLog log = cutIntoEpochs(kGsv + kGsv + "$GPVTG,,,,,,,,*00", cutting);
  EXPECT_FALSE(log.timed);
  EXPECT_EQ(offsets(log), (std::vector<double>{0, 0.5, 1.0}));
  EXPECT_EQ(log.epochs[2].lines, std::vector<std::string>{"$GPVTG,,,,,,,,*00"});
  EXPECT_NE(untimedNotice(log, cutting).find("0.5 s"), std::string::npos);
}

TEST(PlaybackLogTest, LoadReadsInTextModeAndRefusesFilesWithoutSentences) {
  // mkdtemp writes the final name over the X characters, so the pattern must be a writable string.
  std::string pattern = std::filesystem::temp_directory_path() / "ezz-playback-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto write = [&](const char* name, const std::string& bytes) {
    // Binary mode puts the CR on disk untouched. The temporary stream closes at the end of this
    // statement, so the bytes are there before the path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  PlaybackLog log;
  EXPECT_EQ(loadPlaybackLog(write("crlf.nmea", "$GPRMC,120000,A*00\r\n"), {}, log),
            PlaybackLoad::Ok);
  EXPECT_EQ(log.epochs[0].lines, std::vector<std::string>{"$GPRMC,120000,A*00\n"});
  EXPECT_EQ(loadPlaybackLog(write("notes.txt", "# only\nsome text\n"), {}, log),
            PlaybackLoad::NoSentences);
  EXPECT_EQ(loadPlaybackLog((dir / "missing").string(), {}, log), PlaybackLoad::CannotOpen);
  std::filesystem::remove_all(dir);
}

}  // namespace
