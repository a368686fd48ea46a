/*
 * Checks that a signal is kept until one wait takes it, and that setting the event twice still
 * satisfies a single wait.
 */
#include "platform/auto_reset_event.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(AutoResetEvent, SignalsCollapseAndOneWaitConsumesThem) {
  AutoResetEvent event("NMEAParsingEvant");
  EXPECT_EQ(event.name(), "NMEAParsingEvant");
  EXPECT_FALSE(event.waitFor(1ms));
  event.set();
  event.set();
  EXPECT_TRUE(event.waitFor(0ms));
  EXPECT_FALSE(event.waitFor(5ms));
}

TEST(AutoResetEvent, WakesAWaitingThread) {
  AutoResetEvent event("test");
  std::thread waiter([&] { event.wait(); });
  // This may run before the thread waits; the signal is kept, so wait() returns either way.
  event.set();
  waiter.join();
  EXPECT_FALSE(event.waitFor(0ms));
}
