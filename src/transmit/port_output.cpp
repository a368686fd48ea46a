/*
 * Carries a session's writes and waits to the port of a link. Each call asks the link for its
 * current port record and, where it can block, hands on the link's stop check; without a port a
 * write fails and a wait returns at once.
 */
#include "transmit/port_output.h"

#include <algorithm>

namespace {

// What a driver holds at most, for the bound of a wait until it is on the line.
constexpr long long kDriverQueueBytes = 4096;
constexpr long long kBitsPerByte = 11;  // start, 8 data, parity, stop

}  // namespace

bool waitForLine(const PortRecord& port, const StopRequested& stop) {
  if (!port.handle) return false;
  const long long rate = std::max(port.config.baudRate, 1);
  // At 9600 baud this is 1000 + 4096 * 11 * 1000 / 9600 = 5693 ms; the rate is at least 1, so the
  // division cannot fail.
  const auto limit =
      std::chrono::milliseconds(1000 + kDriverQueueBytes * kBitsPerByte * 1000 / rate);
  return port.handle->waitUntilSent(limit, stop);
}

WriteResult PortOutput::write(std::string_view bytes) {
  PortRecord* port = link_.portRecord();
  if (port == nullptr) return WriteResult::Failed;
  return writePort(bytes.data(), static_cast<int>(bytes.size()), *port, link_.stopCheck());
}

std::string PortOutput::lastError() const {
  const PortRecord* port = link_.portRecord();
  return port != nullptr && port->handle ? port->handle->lastError() : std::string();
}

void PortOutput::waitForListener(std::chrono::milliseconds limit) {
  const PortRecord* port = link_.portRecord();
  if (port != nullptr && port->handle) port->handle->waitForListener(limit, link_.stopCheck());
}

void PortOutput::waitForLine() {
  const PortRecord* port = link_.portRecord();
  // The leading :: picks the free function; the plain name would find this member, which takes no
  // arguments.
  if (port != nullptr) ::waitForLine(*port, link_.stopCheck());
}
