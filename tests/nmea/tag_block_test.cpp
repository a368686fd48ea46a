/*
 * Checks how the backslash-enclosed block in front of a sentence is split into coded items and how
 * its checksum is judged, and that the writer's output passes the same reader. The reader returns
 * the length of the block, which is where the sentence begins. A wrong or absent checksum changes
 * the verdict but not the length or the items. A block that is not closed, or does not stand at
 * the very start of the line, counts as none.
 */
#include "nmea/tag_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/tag_block_writer.h"

namespace {

struct TagCase {
  const char* line;
  // Both backslashes are counted: "\s:a\" is 5 long and "\s:a*4\" is 7. The single digit in the
  // latter makes the checksum Invalid, not Missing.
  std::size_t length;  // of the tag block, 0 for none
  ChecksumVerdict checksum;
  std::vector<std::pair<char, const char*>> items;
};

class TagBlockTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagBlockTest, IsReadBeforeTheSentence) {
  TagBlock block;
  const std::string_view line = GetParam().line;
  ASSERT_EQ(readTagBlock(line, block), GetParam().length) << line;
  if (GetParam().length == 0) return;
  EXPECT_EQ(block.checksum, GetParam().checksum) << line;
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(block.items.size(), GetParam().items.size()) << line;
  for (std::size_t i = 0; i < block.items.size(); ++i) {
    EXPECT_EQ(block.items[i].code, GetParam().items[i].first) << line;
    EXPECT_EQ(block.items[i].value, GetParam().items[i].second) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TagBlockTest,
    ::testing::Values(
        TagCase{"\\s:ezerozade,c:1700000000,n:3*0C\\!AIVDM,1,1,,A,1,0*00",
                33,
                ChecksumVerdict::Valid,
                {{'s', "ezerozade"}, {'c', "1700000000"}, {'n', "3"}}},
        TagCase{"\\g:1-2-73874,n:157036,s:r003669945,c:1241544035*4A\\!AIVDM,1,1,,B,1,0*00",
                51,
                ChecksumVerdict::Valid,
                {{'g', "1-2-73874"}, {'n', "157036"}, {'s', "r003669945"}, {'c', "1241544035"}}},
        TagCase{"\\s:ezerozade,c:1700000000,n:3*0D\\$GPGGA",
                33,
                ChecksumVerdict::Invalid,
                {{'s', "ezerozade"}, {'c', "1700000000"}, {'n', "3"}}},
        TagCase{"\\s:a*4\\$GPGGA", 7, ChecksumVerdict::Invalid, {{'s', "a"}}},
        TagCase{"\\s:a\\$GPGGA", 5, ChecksumVerdict::Missing, {{'s', "a"}}},
        TagCase{"\\t:two words,d:x*00\\$GPGGA",
                20,
                ChecksumVerdict::Invalid,
                {{'t', "two words"}, {'d', "x"}}},
        TagCase{"\\s:unclosed,c:1*00$GPGGA", 0, ChecksumVerdict::Missing, {}},
        TagCase{"$GPGGA,\\s:x\\", 0, ChecksumVerdict::Missing, {}}));

TEST(TagBlockWriter, WritesWhatTheReaderFindsValid) {
  EXPECT_EQ(tagBlockPrefix("s:ezerozade,c:1700000000,n:3"), "\\s:ezerozade,c:1700000000,n:3*0C\\");
  // The checksum is the XOR of the characters: 0x63 for c, 0x3A for the colon and 0x31 for 1 give
  // 0x68.
  EXPECT_EQ(tagBlockPrefix("c:1"), "\\c:1*68\\");
  const std::string prefix = tagBlockPrefix("s:b,n:10");
  TagBlock block;
  EXPECT_EQ(readTagBlock(prefix + "$GPGGA", block), prefix.size());
  EXPECT_EQ(block.checksum, ChecksumVerdict::Valid);
}

}  // namespace
