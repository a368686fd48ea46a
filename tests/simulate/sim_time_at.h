#pragma once

#include <gtest/gtest.h>

#include "simulate/sim_time.h"

// A simulated time from an ISO 8601 text the test writes out.
inline SimTime at(const char* text) {
  SimTime time;
  EXPECT_TRUE(parseIsoTime(text, time));
  return time;
}

// The start of the runs that need no particular day: a summer noon, after the last leap second.
inline const SimTime kRunStart = SimTime(std::chrono::seconds(1780315200));  // 2026-06-01T12:00:00Z
