// A session's output on the link's port: writes that Stop and Disconnect cut short, the waits
// of the port, and the link's one sender thread, which Disconnect ends and joins.
#pragma once

#include "link/serial_link.h"
#include "transmit/send_output.h"

class PortOutput : public SendOutput {
 public:
  explicit PortOutput(SerialLink& link) : link_(link) {}
  WriteResult write(std::string_view bytes) override;
  std::string lastError() const override;
  void waitForListener(std::chrono::milliseconds limit) override;
  void waitForLine() override;
  void startSender(std::function<void()> body) override {
    link_.startSenderThread(std::move(body));
  }
  void waitForSender() override { link_.waitForSender(); }

 private:
  SerialLink& link_;
};

// Waits until what was sent has gone out on the port's line (a virtual port has none and
// returns at once), at most for the line time of what the driver can hold plus a second; stop()
// cuts it short. False when it did not get out.
bool waitForLine(const PortRecord& port, const StopRequested& stop);
