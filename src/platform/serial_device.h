#pragma once
// A serial device opened by path: a tty such as /dev/ttyUSB0 or /dev/ttyS0, or the far end of
// someone else's pseudo-terminal. Exclusive (flock and TIOCEXCL), non-blocking underneath;
// reads and writes wait with poll() so that they keep their deadlines and can be cut short.

#include <chrono>
#include <memory>
#include <string>

#include "platform/port_device.h"

class SerialDevice : public PortDevice {
 public:
  ~SerialDevice() override;

  // Opens a tty exclusively. Null on failure, with the reason in error.
  static std::unique_ptr<SerialDevice> open(const std::string& path, std::string& error);

  // The line configuration as the driver reports it.
  bool getLine(LineConfig& config) const override;
  // Applies a configuration in raw mode, keeping flow control as the driver had it; false when the
  // driver refuses any part of it (checked by reading it back) or when Linux has no such setting
  // (1.5 stop bits, a rate of 0).
  bool setLine(const LineConfig& config) override;

  // Reads up to count bytes, returning when all have arrived or when 10 ms + 1 ms per requested
  // byte have passed. Returns the count read (possibly 0), or -1 when the device failed.
  int read(char* buffer, int count) override;

  // Writes all bytes unless stop() turns true while the device makes us wait. Returns true when
  // everything went out; written tells how many bytes the device took.
  bool write(const char* data, int count, int& written, const StopRequested& stop) override;

  // Waits until what was written has left: gone to the line, or for a virtual port, read by
  // the peer. False when limit passed or stop() turned true first.
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;

  // The path programs use to reach this port's other side, for notices.
  const std::string& path() const override { return path_; }

 protected:
  SerialDevice(int fd, std::string path, bool pseudoTerminal);

  // The device has taken nothing for a while during a write. Return true when the caller may
  // drop what is waiting and go on; a real line just keeps waiting.
  virtual bool dropUndelivered() { return false; }
  // Bytes written that have not left yet; -1 when the driver cannot tell.
  virtual int undeliveredCount() const;

  int fd_;

 private:
  std::string path_;
  bool pseudoTerminal_;  // keeps 8 data bits and no parity whatever is set
};

// Puts a terminal in raw mode without touching its flow-control settings.
bool makeRaw(int fd);
