#include "nmea/tag_block_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(TagBlockPrefix, ChecksumIsTheXorOfTheParametersInUpperCaseHex) {
  struct Case {
    std::string_view parameters;
    std::string_view prefix;
  };
  const Case cases[] = {
      {"s:rx00001", "\\s:rx00001*72\\"},
      {"s:a", "\\s:a*28\\"},
      {"s:truck-7.x_1", "\\s:truck-7.x_1*10\\"},
      {"", "\\*00\\"},
      // A byte above 0x7F: the sum must not pick up a sign.
      {"s:\xE9", "\\s:\xE9*A0\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(tagBlockPrefix(c.parameters), c.prefix) << c.parameters;
}

}  // namespace
