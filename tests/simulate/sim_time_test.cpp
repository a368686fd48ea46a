/*
 * Checks that ISO 8601 texts become simulated times, that these format back to one normal form,
 * and that they split into UTC fields.
 */
#include "simulate/sim_time.h"

#include <gtest/gtest.h>

namespace {

struct IsoCase {
  const char* text;
  bool valid;
  const char* normalized;
};

// A space may stand for the T and +00:00 for the Z, but a time without a zone or with another
// offset is refused. A fraction comes back with three digits, so .25 becomes .250.
TEST(SimTime, ParsesUtcTimesAndRefusesTheRest) {
  const IsoCase cases[] = {
      {"2026-06-01T12:00:00Z", true, "2026-06-01T12:00:00Z"},
      {"2026-06-01 12:00:00.25Z", true, "2026-06-01T12:00:00.250Z"},
      {"2024-02-29T23:59:59+00:00", true, "2024-02-29T23:59:59Z"},
      {"2026-02-29T00:00:00Z", false, ""},
      {"2026-06-01T24:00:00Z", false, ""},
      {"2026-06-01T12:00:00", false, ""},
      {"2026-06-01T12:00:00+02:00", false, ""},
      {"2026-6-1T12:00:00Z", false, ""},
      {"2026-06-01T12:00:00.Z", false, ""},
      {"", false, ""},
      // Found by fuzzing: beyond 2262 the nanoseconds overflowed.
      {"4052-06-01T12:00:00Z", false, ""},
      {"1899-12-31T23:59:59Z", false, ""},
      {"2200-12-31T23:59:59Z", true, "2200-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    SimTime time;
    EXPECT_EQ(parseIsoTime(c.text, time), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(formatIsoTime(time), c.normalized) << c.text;
    }
  }
}

// Rounding 59.999 s to hundredths would give 60.00 and carry into the year 2000; cutting leaves
// 59.99 in 1999.
TEST(SimTime, FieldsCutHundredthsRatherThanRound) {
  SimTime time;
  ASSERT_TRUE(parseIsoTime("1999-12-31T23:59:59.999Z", time));
  const UtcFields f = utcFieldsOf(time);
  EXPECT_EQ(f.year, 1999);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 31);
  EXPECT_EQ(f.hour, 23);
  EXPECT_EQ(f.second, 59);
  EXPECT_EQ(f.hundredths, 99);
}

}  // namespace
