/*
 * Holds the setting tables and the functions that read them to each other: position to value,
 * command-line word to position, and error code to message. Settings are kept as positions in
 * these tables, so reordering a table changes what a stored index means. The literal positions
 * below, such as 14 for 256000, fail when that happens.
 */
#include "link/serial_settings.h"

#include <gtest/gtest.h>

#include "link/port_record.h"

namespace {

TEST(SerialSettings, EachPositionGivesTheValueOfItsItem) {
  for (std::size_t i = 0; i < std::size(kBaudRates); ++i) {
    // Turns the value back into text and compares it with the label of the same row, so a label
    // and a number that disagree are caught.
    EXPECT_EQ(std::to_string(baudRateAt(static_cast<int>(i))), kBaudRates[i].item);
  }
  for (std::size_t i = 0; i < std::size(kDataBits); ++i) {
    EXPECT_EQ(std::to_string(byteSizeAt(static_cast<int>(i))), kDataBits[i].item);
  }
  // The parity items are alphabetical, not in the order of the values.
  const Parity parities[] = {Parity::Even, Parity::Mark, Parity::None, Parity::Odd, Parity::Space};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parityAt(i), parities[i]) << kParities[i].item;
  EXPECT_EQ(stopBitsAt(0), StopBits::One);
  EXPECT_EQ(stopBitsAt(1), StopBits::OneAndHalf);
  EXPECT_EQ(stopBitsAt(2), StopBits::Two);
}

TEST(SerialSettings, IndexesOutsideTheTablesFallBack) {
  // 15 comes right after 14, the position of 256000. An unknown rate gives 0, which is no rate,
  // while the other three fall back to the usual 8, none and one.
  for (int index : {-1, 15, 1000}) {
    EXPECT_EQ(baudRateAt(index), 0);
    EXPECT_EQ(byteSizeAt(index), 8);
    EXPECT_EQ(parityAt(index), Parity::None);
    EXPECT_EQ(stopBitsAt(index), StopBits::One);
  }
}

TEST(SerialSettings, DefaultsAre9600EightNoneOne) {
  PortRecord record;
  applySettings(record, SerialSettings{});
  EXPECT_EQ(record.config, (LineConfig{9600, 8, Parity::None, StopBits::One}));
  EXPECT_EQ(kLoopIntervals[kDefaultLoopIntervalIndex].value, 1000);
}

TEST(SerialSettings, TheCommandLineWordsFindTheirPositions) {
  EXPECT_EQ(indexOfWord<Parity>(kParities, "none"), kDefaultParityIndex);
  // Only the exact command-line word counts; anything else gives -1.
  EXPECT_EQ(indexOfWord<Parity>(kParities, "No parity"), -1);
  EXPECT_EQ(indexOfWord<int>(kBaudRates, "256000"), 14);
  EXPECT_EQ(indexOfWord<StopBits>(kStopBits, "1.5"), 1);
  EXPECT_EQ(wordsOf<int>(kLoopIntervals),
            (std::vector<std::string>{"100", "500", "1000", "2000", "3000"}));
}

TEST(PortErrorMessage, EachCodeHasItsText) {
  // The last two codes have no text of their own and must get the general one.
  const std::pair<int, const char*> cases[] = {{-1000, "Error : File Creation!"},
                                               {-1001, "Error : Getting COMM state!"},
                                               {-1002, "Error : Setting COMM State!"},
                                               {-1003, "Error : COMM Settings!"},
                                               {-1004, "Error : Invalid COMM Selection!"},
                                               {-999, "Error : Unknown!"},
                                               {0, "Error : Unknown!"}};
  for (const auto& [code, message] : cases) {
    // STREQ compares the characters; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(portErrorMessage(static_cast<PortOpenError>(code)), message) << code;
  }
}

}  // namespace
