// The decode output of slices of the real captures against recorded output: descriptions,
// errors, written-back sentences and named fields stay byte for byte the same. Lines without
// a time of their own are left out, since their description shows the clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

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
    EXPECT_EQ(decodeLineAsJson(line, false), expected) << line;
    ++compared;
  }
  EXPECT_FALSE(std::getline(recorded, expected)) << "recorded output left over";
  EXPECT_GT(compared, 100);
}

// The modern layer, the default, loses nothing the original decoded: a line the original
// decodes still decodes unless its checksum at the last "*" is wrong, and its description may
// only grow (system IDs, "However, this data is not valid.").
TEST(DecodeOutput, TheModernDefaultKeepsEveryLineTheOriginalDecodes) {
  std::ifstream lines(EZZ_SOURCE_DIR "/tests/cli/data/decode_slice.txt", std::ios::binary);
  ASSERT_TRUE(lines);
  std::string line;
  while (std::getline(lines, line)) {
    const nlohmann::json original = nlohmann::json::parse(decodeLineAsJson(line, false));
    const nlohmann::json modern = nlohmann::json::parse(decodeLineAsJson(line, true));
    if (!original["ok"].get<bool>()) continue;
    if (modern["checksum"] == "invalid") continue;
    ASSERT_TRUE(modern["ok"].get<bool>()) << line << "\n" << modern.dump();
    EXPECT_TRUE(modern["description"].get<std::string>().starts_with(
        original["description"].get<std::string>()))
        << line;
  }
}

// One slice per corpus file, the first line of each kind (tests/cli/remake_modern_goldens.py
// made them and tells how); the recorded output's first line is its header.
TEST(DecodeOutput, ModernDecodingMatchesTheOutputRecordedForEachCorpusFile) {
  const std::filesystem::path folder = EZZ_SOURCE_DIR "/tests/cli/data/modern";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    std::filesystem::path recordedPath = entry.path();
    recordedPath.replace_extension(".jsonl");
    std::ifstream lines(entry.path(), std::ios::binary);
    std::ifstream recorded(recordedPath, std::ios::binary);
    ASSERT_TRUE(lines && recorded) << recordedPath;
    std::string line;
    std::string expected;
    ASSERT_TRUE(std::getline(recorded, expected) && expected.starts_with("# ")) << recordedPath;
    while (std::getline(lines, line)) {
      ASSERT_TRUE(std::getline(recorded, expected)) << "no recorded output for " << line;
      EXPECT_EQ(decodeLineAsJson(line, true), expected) << entry.path() << ": " << line;
    }
    EXPECT_FALSE(std::getline(recorded, expected)) << "recorded output left over";
    ++files;
  }
  EXPECT_GT(files, 100);
}

}  // namespace
