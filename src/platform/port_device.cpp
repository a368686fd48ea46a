/*
 * Tests the condition before stop and the deadline, so one that already holds gives true even with
 * a limit of zero.
 */
#include "platform/port_device.h"

#include <thread>

bool PortDevice::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                           const StopRequested& stop) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
