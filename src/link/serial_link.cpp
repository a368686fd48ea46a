/*
 * Runs one port connection and the threads that use it. connect() opens the port and raises
 * portConnected; worker and sender threads then run, pausing on a condition variable that a stop
 * or disconnect wakes. Both atomic flags feed writeStopped(), which ends pauses and writes alike.
 */
#include "link/serial_link.h"

#include "platform/network_port.h"
#include "platform/virtual_port.h"

int noticePanelFor(int portIndex) {
  return portIndex == 1 ? 1 : 0;
}

SerialLink::SerialLink(ComPortMap map, PostTarget& target)
    : map_(std::move(map)), target_(target) {}

SerialLink::~SerialLink() {
  disconnect();
}

PortOpenError SerialLink::connect(int portIndex, const SerialSettings* settings) {
  // A link already up returns None without looking at portIndex or settings, so changing ports
  // takes a disconnect() first.
  if (portConnected) return PortOpenError::None;
  const PortOpenError code = openPort(portIndex, map_, settings, records_, portRecord_);
  if (code != PortOpenError::None) return code;
  stopSending = false;
  portConnected = true;
  if (const auto* port = dynamic_cast<const VirtualPort*>(portRecord_->handle.get())) {
    std::string notice =
        "COM" + std::to_string(portIndex + 1) + " is the virtual port " + port->path();
    if (!port->linkPath().empty()) notice += " (linked as " + port->linkPath() + ")";
    target_.post(noticePanelFor(portIndex), notice + "\r\n", ReceiveTextKind::Notice, false);
  }
  announceNetworkPort(portIndex);
  return PortOpenError::None;
}

void SerialLink::announceNetworkPort(int portIndex) {
  auto* port = dynamic_cast<NetworkPort*>(portRecord_->handle.get());
  if (port == nullptr) return;
  const int panel = noticePanelFor(portIndex);
  const std::string com = "COM" + std::to_string(portIndex + 1);
  target_.post(panel, com + " " + port->describe() + "\r\n", ReceiveTextKind::Notice, false);
  // panel and com are copied because later notices arrive after this function has returned.
  port->setNoticeSink([this, panel, com](const std::string& text, bool highlight) {
    target_.post(panel, com + ": " + text + "\r\n", ReceiveTextKind::Notice, highlight);
  });
}

void SerialLink::disconnect() {
  {
    // The flags change under the mutex so that they cannot slip between a pausing thread's check
    // and its sleep; it would miss the notify and delay the joins below.
    std::lock_guard lock(pauseMutex_);
    portConnected = false;
    stopSending = true;
  }
  pauseWake_.notify_all();
  waitForSender();
  // The threads end before closePort() destroys the device they may be using. None of them may
  // call disconnect() itself, as it would join itself.
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  if (portRecord_ != nullptr) closePort(*portRecord_);
}

void SerialLink::requestStop() {
  {
    std::lock_guard lock(pauseMutex_);
    stopSending = true;
  }
  pauseWake_.notify_all();
}

void SerialLink::pause(std::chrono::milliseconds interval) {
  std::unique_lock lock(pauseMutex_);
  pauseWake_.wait_for(lock, interval, [this] { return writeStopped(); });
}

void SerialLink::pauseUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(pauseMutex_);
  pauseWake_.wait_until(lock, deadline, [this] { return writeStopped(); });
}

void SerialLink::startWorker(std::function<void()> body) {
  workers_.emplace_back(std::move(body));
}

void SerialLink::startSenderThread(std::function<void()> body) {
  // Assigning to a std::thread that is still joinable terminates the program. This only waits; it
  // does not ask the earlier body to end.
  waitForSender();
  sender_ = std::thread(std::move(body));
}

void SerialLink::waitForSender() {
  if (sender_.joinable()) sender_.join();
}
