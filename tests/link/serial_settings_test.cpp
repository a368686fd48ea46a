#include "link/serial_settings.h"

#include <gtest/gtest.h>

#include "link/port_record.h"

namespace {

TEST(SerialSettings, TablesFollowTheItemsByIndex) {
  for (std::size_t i = 0; i < kBaudItems.size(); ++i) {
    EXPECT_EQ(std::to_string(baudRateAt(static_cast<int>(i))), kBaudItems[i]);
  }
  for (std::size_t i = 0; i < kDataBitsItems.size(); ++i) {
    EXPECT_EQ(std::to_string(byteSizeAt(static_cast<int>(i))), kDataBitsItems[i]);
  }
  // The parity items are alphabetical, not in the order of the codes.
  EXPECT_EQ(parityAt(0), kEvenParity);
  EXPECT_EQ(parityAt(1), kMarkParity);
  EXPECT_EQ(parityAt(2), kNoParity);
  EXPECT_EQ(parityAt(3), kOddParity);
  EXPECT_EQ(parityAt(4), kSpaceParity);
  EXPECT_EQ(stopBitsAt(0), kOneStopBit);
  EXPECT_EQ(stopBitsAt(1), kOne5StopBits);
  EXPECT_EQ(stopBitsAt(2), kTwoStopBits);
}

TEST(SerialSettings, IndexesOutsideTheTablesFallBack) {
  for (int index : {-1, 15, 1000}) {
    EXPECT_EQ(baudRateAt(index), 0);
    EXPECT_EQ(byteSizeAt(index), 8);
    EXPECT_EQ(parityAt(index), kNoParity);
    EXPECT_EQ(stopBitsAt(index), kOneStopBit);
  }
}

TEST(SerialSettings, DefaultsAre9600EightNoneOne) {
  PortRecord record;
  EXPECT_EQ(applySettings(record, SerialSettings{}), 0);
  EXPECT_EQ(record.config, (LineConfig{9600, 8, kNoParity, kOneStopBit}));
}

TEST(PortErrorMessage, EachCodeHasItsText) {
  const std::pair<int, const char*> cases[] = {{-1000, "Error : File Creation!"},
                                               {-1001, "Error : Getting COMM state!"},
                                               {-1002, "Error : Setting COMM State!"},
                                               {-1003, "Error : COMM Settings!"},
                                               {-1004, "Error : Invalid COMM Selection!"},
                                               {-999, "Error : Unknown!"},
                                               {0, "Error : Unknown!"}};
  for (const auto& [code, message] : cases) EXPECT_STREQ(portErrorMessage(code), message) << code;
}

}  // namespace
