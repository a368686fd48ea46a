// The decode output of a slice of the real captures, one line of every kind the captures hold
// (type, talker, verdict, hemispheres), against the output recorded before the decoder was
// made faster: descriptions, errors and written-back sentences stay byte for byte the same.
// Lines without a time of their own are left out, since their description shows the clock.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli/decode_command.h"

namespace {

TEST(DecodeOutput, MatchesTheOutputRecordedForACorpusSlice) {
  std::ifstream lines(EZZ_SOURCE_DIR "/tests/cli/data/decode_slice.txt", std::ios::binary);
  std::ifstream recorded(EZZ_SOURCE_DIR "/tests/cli/data/decode_slice.jsonl", std::ios::binary);
  ASSERT_TRUE(lines && recorded);
  std::string line;
  std::string expected;
  int compared = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::getline(recorded, expected)) << "no recorded output for " << line;
    EXPECT_EQ(decodeLineAsJson(line), expected) << line;
    ++compared;
  }
  EXPECT_FALSE(std::getline(recorded, expected)) << "recorded output left over";
  EXPECT_GT(compared, 100);
}

}  // namespace
