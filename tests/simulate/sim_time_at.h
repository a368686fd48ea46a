#pragma once

#include <gtest/gtest.h>

#include "simulate/sim_time.h"

// A simulated time from an ISO 8601 text the test writes out.
inline SimTime at(const char* text) {
  SimTime time;
  EXPECT_TRUE(parseIsoTime(text, time));
  return time;
}
