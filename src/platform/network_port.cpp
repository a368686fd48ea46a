/*
 * Passes received bytes and notices on to a port's users, and starts and ends the port's own
 * thread.
 */
#include "platform/network_port.h"

#include <system_error>

NetworkPort::NetworkPort(std::string path) : path_(std::move(path)) {}

NetworkPort::~NetworkPort() {
  stopIo();
}

bool NetworkPort::getLine(LineConfig& config) const {
  config = LineConfig{};
  config.baudRate = 9600;
  return true;
}

int NetworkPort::read(char* buffer, int count) {
  if (count <= 0) return 0;
  // The time limit is 10 ms plus 1 ms for each byte asked for: 256 bytes give 266 ms.
  return received_.take(buffer, count, std::chrono::milliseconds(10 + count));
}

void NetworkPort::setNoticeSink(PortNoticeSink sink) {
  std::lock_guard lock(noticeMutex_);
  sink_ = std::move(sink);
  if (!sink_) return;
  // Held notices go out under the lock, ahead of new ones; a sink must not call notice() itself,
  // as the mutex is not recursive.
  for (const auto& [text, highlight] : heldNotices_) sink_(text, highlight);
  heldNotices_.clear();
}

void NetworkPort::notice(std::string text, bool highlight) {
  std::lock_guard lock(noticeMutex_);
  if (sink_) {
    sink_(text, highlight);
  } else {
    heldNotices_.emplace_back(std::move(text), highlight);
  }
}

bool NetworkPort::startIo(std::function<void()> body, std::string& error) {
  try {
    io_ = std::thread(std::move(body));
  } catch (const std::system_error& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

void NetworkPort::stopIo() {
  // The flag goes first so that the woken thread sees it; joinable() allows a second call or no
  // thread.
  stopping_ = true;
  wake_.signal();
  if (io_.joinable()) io_.join();
}
