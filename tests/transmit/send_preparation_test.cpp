/*
 * Checks the two steps that come before sending: turning LF into CR LF in a text, and deciding
 * whether a file can be sent. The file checks run against real entries in a temporary folder,
 * because the outcome depends on what the file system reports. Names contain the process id, so
 * test runs at the same time don't share files.
 */
#include "transmit/send_preparation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// The explicit length of 6 keeps the zero byte inside the input string; without it the constructor
// would stop there and the case would test nothing. For "A\nB" the expansion has 4 bytes and
// expandedSize gives 5.
TEST(ExpandLineEnds, PutsACrBeforeEveryLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"A\nB", "A\r\nB"},
      {"A\n", "A\r\n"},
      {"A\r\nB", "A\r\r\nB"},  // a CR already there stays
      {"\n\n", "\r\n\r\n"},
      {"", ""},
      {std::string("A\nB\0C\n", 6), "A\r\nB"},  // the text ends at its first zero byte
      {"\xb0\n", "\xb0\r\n"},
  };
  for (const auto& [text, expanded] : cases) {
    EXPECT_EQ(expandLineEnds(text), expanded);
    EXPECT_EQ(expandedSize(text), expanded.size() + 1);  // terminator included
  }
}

// An empty path is told apart from a missing file, and anything that isn't a regular file counts
// as missing. The pipe shows why the kind must be checked before opening: opening a FIFO for
// reading blocks until a writer appears.
TEST(CheckSendFile, ChecksRunInOrderWithTheirMessages) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("ezz-send-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string empty = dir / "empty.txt";
  const std::string full = dir / "full.txt";
  // Constructing the stream already creates the file, so it exists with zero bytes.
  std::ofstream(empty).flush();
  std::ofstream(full) << "$GPGGA\n";
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::pair<std::string, SendFileCheck> cases[] = {
      {"", SendFileCheck::EmptyPath},
      {(dir / "missing.txt").string(), SendFileCheck::NoSuchFile},
      {dir.string(), SendFileCheck::NoSuchFile},  // a folder
      {pipe, SendFileCheck::NoSuchFile},          // nothing writes it: opening would hang
      {empty, SendFileCheck::EmptyFile},
      {full, SendFileCheck::Ok},
  };
  for (const auto& [path, check] : cases) EXPECT_EQ(checkSendFile(path), check) << path;
  EXPECT_STREQ(sendFileCheckMessage(SendFileCheck::EmptyPath),
               "Error : Please enter the file path!");
  EXPECT_STREQ(sendFileCheckMessage(SendFileCheck::NoSuchFile),
               "Error : Given file doesn't exist!");
  EXPECT_STREQ(sendFileCheckMessage(SendFileCheck::CannotOpen),
               "Error : File is used by other system or corrupted file!");
  EXPECT_STREQ(sendFileCheckMessage(SendFileCheck::EmptyFile), "Error : File is empty!");
  EXPECT_NE(openSendFile(full), nullptr);
  EXPECT_EQ(openSendFile(dir / "missing.txt"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(CheckSendFile, AFileThatCannotBeOpenedIsNamedSo) {
  // Permission bits don't stop root from opening a file, so the expected refusal can't be produced
  // there.
  if (geteuid() == 0) GTEST_SKIP() << "root opens files without read permission";
  const std::string path =
      std::filesystem::temp_directory_path() / ("ezz-locked-" + std::to_string(getpid()));
  std::ofstream(path) << "x";
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(checkSendFile(path), SendFileCheck::CannotOpen);
  // Removal needs write permission on the folder, not on the file, so it works with all
  // permissions gone.
  std::filesystem::remove(path);
}

}  // namespace
