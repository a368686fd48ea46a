/*
 * Checks text-mode reading and appending against the exact bytes on disk. Reading turns CR LF into
 * LF and ends at a Ctrl-Z byte, while appending turns each LF into CR LF. The helpers write and
 * read the files in binary, so no conversion but the tested one takes part. Each reading case runs
 * with several block sizes, because a CR and its LF may fall into different reads.
 */
#include "platform/text_mode_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The process id keeps test programs that run at the same time from sharing a file.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("ezz-platform-" + std::to_string(getpid()) + "-" + name))
      .string();
}

void writeBytes(const std::string& path, std::string_view bytes) {
  // The stream is a temporary, so the file is flushed and closed before the function returns and a
  // reader can open it at once.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A read shorter than block is taken as the end. With block 2, "A\nB\n" comes as 2, 2 and 0 bytes.
// A block of 0 would loop forever.
std::string readAll(TextModeReader& reader, std::size_t block) {
  std::string all;
  std::string buffer(block, '\0');
  while (true) {
    const std::size_t n = reader.read(buffer.data(), block);
    all.append(buffer.data(), n);
    if (n < block) return all;
  }
}

struct ReadCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string file;
  std::string delivered;
};

class TextModeRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextModeRead, DeliversWhatTextModeReadingGives) {
  const std::string path = tempPath("read");
  writeBytes(path, GetParam().file);
  // Block sizes of 1 and 2 put every CR at a block boundary.
  for (std::size_t block : {1u, 2u, 512u}) {
    auto reader = TextModeReader::open(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(readAll(*reader, block), GetParam().delivered) << "block " << block;
    EXPECT_TRUE(reader->atEnd());
  }
  std::filesystem::remove(path);
}

// The Ctrl-Z text is split into two literals because a \x escape takes in all hex digits after it,
// and C and D are such digits. Text with a zero byte needs its length, or the string would end
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextModeRead,
    testing::Values(ReadCase{"CrLfBecomesLf", "A\r\nB\r\n", "A\nB\n"},
                    ReadCase{"LfStays", "A\nB\n", "A\nB\n"},
                    ReadCase{"BareCrStays", "A\rB\r", "A\rB\r"},
                    ReadCase{"CrCrLfKeepsOneCr", "A\r\r\n", "A\r\n"},
                    ReadCase{"CtrlZEnds",
                             std::string("AB\x1a"
                                         "CD\r\n"),
                             "AB"},
                    ReadCase{"CrBeforeCtrlZStays", std::string("A\r\x1a\n"), "A\r"},
                    ReadCase{"ZeroBytesPass", std::string("A\0B", 3), std::string("A\0B", 3)},
                    ReadCase{"HighBytesPass", "\xb0\xff\r\n", "\xb0\xff\n"}),
    [](const auto& info) { return info.param.name; });

TEST(TextModeReader, MissingFileDoesNotOpen) {
  EXPECT_EQ(TextModeReader::open(tempPath("missing")), nullptr);
}

TEST(AppendTextMode, WritesLfAsCrLfAndAppends) {
  const std::string path = tempPath("append");
  writeBytes(path, "old\r\n");
  EXPECT_TRUE(appendTextMode(path, "a\nb\r\n"));
  EXPECT_TRUE(appendTextMode(path, std::string("\xb0\0z", 3)));
  // The LF gains a CR even where one already stands before it, so "b\r\n" becomes "b\r\r\n". In
  // all 5 + 3 + 4 + 3 = 15 bytes, given as a length because of the zero byte.
  EXPECT_EQ(readBytes(path), std::string("old\r\na\r\nb\r\r\n\xb0\0z", 15));
  std::filesystem::remove(path);
}

TEST(AppendTextMode, FailsSilentlyWhereNoFileCanBe) {
  EXPECT_FALSE(appendTextMode("", "x"));
  // The missing directory is not created; the call just returns false.
  EXPECT_FALSE(appendTextMode(tempPath("no-such-dir") + "/log.txt", "x"));
}

}  // namespace
