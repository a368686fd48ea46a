// How network ports cut and hold bytes: datagrams of whole lines, and each client's lines kept
// whole when several write at once.
#include <gtest/gtest.h>

#include "platform/datagram_packer.h"
#include "platform/whole_lines.h"

namespace {

std::string line(std::size_t length, char fill) {
  // length includes the two bytes of the line end and must be at least 2.
  return std::string(length - 2, fill) + "\r\n";
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(DatagramPacker, PacksWholeLinesUpToTheLimit) {
  struct Case {
    const char* name;
    std::string sent;
    std::vector<std::string> datagrams;
  };
  const std::string eighty = line(80, 'a');
  const std::string tooLong = line(2000, 'L');
  // The limit is 1472 bytes. Eighteen lines of 80 make 1440 and a nineteenth would make 1520, so
  // twenty lines split into 18 and 2. Likewise 1400 + 73 is 1473, one too many. A line of 2000
  // bytes is not cut: what was gathered before it goes out first, which keeps the order.
  const Case cases[] = {
      {"two short lines share one", "$A\r\n$B\r\n", {"$A\r\n$B\r\n"}},
      {"exactly the limit is one", line(1472, 'x'), {line(1472, 'x')}},
      {"one byte more is two", line(1400, 'x') + line(73, 'y'), {line(1400, 'x'), line(73, 'y')}},
      {"twenty lines of 80 bytes",
       repeated(eighty, 20),
       {repeated(eighty, 18), repeated(eighty, 2)}},
      {"a longer line goes alone", "$A\r\n" + tooLong + "$B\r\n", {"$A\r\n", tooLong, "$B\r\n"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DatagramPacker packer;
    EXPECT_EQ(packer.add(test.sent), test.datagrams);
    EXPECT_FALSE(packer.holding());
  }
}

TEST(DatagramPacker, UnfinishedLineWaitsForItsEnd) {
  DatagramPacker packer;
  EXPECT_EQ(packer.add("$A\r\n$B,1"), std::vector<std::string>{"$A\r\n"});
  EXPECT_TRUE(packer.holding());
  EXPECT_EQ(packer.add(",2\r\n$C"), std::vector<std::string>{"$B,1,2\r\n"});
  // release() hands over the unfinished line as it is, without adding a line end. After that
  // nothing is held, so a second call gives no datagram.
  EXPECT_EQ(packer.release(), std::vector<std::string>{"$C"});
  EXPECT_FALSE(packer.holding());
  EXPECT_TRUE(packer.release().empty());
}

TEST(WholeLines, HoldsTheUnfinishedEndOnly) {
  WholeLines lines;
  EXPECT_EQ(lines.add("$GPAAA,1"), "");
  // The held start is joined with its end and comes out as one line; the new unfinished line takes
  // its place.
  EXPECT_EQ(lines.add(",2\r\n$GPBBB"), "$GPAAA,1,2\r\n");
  EXPECT_TRUE(lines.holding());
  EXPECT_EQ(lines.release(), "$GPBBB");
  EXPECT_FALSE(lines.holding());
}

TEST(WholeLines, EndWithoutLineEndsGoesOnPastTheHoldLimit) {
  WholeLines lines;
  // Exactly the limit is still held. One byte more releases everything, that byte included, so
  // data without line ends is delayed but not lost.
  const std::string binary(WholeLines::kHoldLimit, '\x01');
  EXPECT_EQ(lines.add(binary), "");
  EXPECT_EQ(lines.add("\x02"), binary + "\x02");
  EXPECT_FALSE(lines.holding());
}

}  // namespace
