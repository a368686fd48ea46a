/*
 * Checks the arrival stamp put before logged lines: its text form reads back to the same
 * millisecond, and a line cut across chunks gets one stamp, that of its first byte.
 */
#include "receive/stamped_log.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(ReceiveStampTest, FormatAndReadAgree) {
  const StampTime time = StampTime{sys_days{year{2024} / 2 / 29}} + 23h + 59min + 59s + 7ms;
  const std::string stamp = formatReceiveStamp(time);
  EXPECT_EQ(stamp, "2024-02-29T23:59:59.007Z ");
  EXPECT_EQ(readReceiveStamp(stamp + "$GPGGA"), time);
  // Refused in turn: a day that does not exist, no blank after the Z, a blank instead of the T,
  // and no stamp at all.
  for (const char* bad : {"2024-02-30T00:00:00.000Z $", "2024-02-29T23:59:59.007Z$GPGGA",
                          "2024-02-29 23:59:59.007Z $", "$GPGGA,123519"}) {
    EXPECT_FALSE(readReceiveStamp(bad)) << bad;
  }
}

TEST(StampedLogTest, EachLineStartsWithTheArrivalOfItsFirstByte) {
  StampedLog log("");
  const StampTime first = StampTime{sys_days{year{2024} / 5 / 1}} + 1s;
  const StampTime second = first + 250ms;
  // In text mode, as the plain log: each LF as CR LF.
  EXPECT_EQ(log.stamped("$GPGGA,1*00\r\n$GPR", first),
            "2024-05-01T00:00:01.000Z $GPGGA,1*00\r\r\n2024-05-01T00:00:01.000Z $GPR");
  // This finishes the line begun by "$GPR", so it gets no stamp although it came 250 ms later; the
  // calls must stay in this order.
  EXPECT_EQ(log.stamped("MC*00\r\n", second), "MC*00\r\r\n");
  EXPECT_EQ(log.stamped("$", second), "2024-05-01T00:00:01.250Z $");
}

}  // namespace
