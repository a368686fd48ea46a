#pragma once
// A serial device opened by path: a tty such as /dev/ttyUSB0 or /dev/ttyS0, or the far end of
// someone else's pseudo-terminal. Exclusive (flock and TIOCEXCL), non-blocking underneath;
// reads and writes wait with poll() so that they keep their deadlines and can be cut short.
// What a write leaves in the driver is discarded when the write is stopped and at the close, so
// that neither waits for a line that does not move.

#include <chrono>
#include <memory>
#include <string>

#include "platform/port_device.h"

class SerialDevice : public PortDevice {
 public:
  ~SerialDevice() override;

  // Opens a device exclusively. Something that is no terminal opens too (and then has no line
  // settings). Null on failure, with the reason in error.
  static std::unique_ptr<SerialDevice> open(const std::string& path, std::string& error);

  // The line configuration as the driver reports it.
  bool getLine(LineConfig& config) const override;
  // Applies a configuration in raw mode, software flow control off, hardware flow control as
  // the driver had it; false when the driver refuses any part of it (checked by reading it
  // back; a rate within 2 % is taken, as a UART tolerates) or when Linux has no such setting
  // (1.5 stop bits beside 5 data bits, a rate of 0).
  bool setLine(const LineConfig& config) override;

  // Reads up to count bytes, returning when all have arrived or when 10 ms + 1 ms per requested
  // byte have passed. Returns the count read (possibly 0), or -1 when the device failed.
  int read(char* buffer, int count) override;

  // Writes all bytes unless stop() turns true while the device makes us wait (what the driver
  // still holds is then discarded) or the device takes no byte for the stall limit. Returns true
  // when everything went out; written tells how many bytes the device took.
  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  // How long a write may wait without the device taking a byte before it fails; zero (the
  // default) waits until stopped.
  void setStallLimit(std::chrono::milliseconds limit) override { stallLimit_ = limit; }

  // Waits until what was written has left: gone to the line, or for a virtual port, read by
  // the peer. False when limit passed or stop() turned true first.
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  // Waits until what was written has gone out on the line: the driver's queue and the UART's
  // transmitter are empty. A virtual port has no line and returns at once. False when limit
  // passed or stop() turned true first.
  bool waitUntilSent(std::chrono::milliseconds limit, const StopRequested& stop) const override;

  // Waits until someone is there to hear what is written: a virtual port's far end is open. A
  // device cannot tell and returns at once. False when limit passed or stop() turned true.
  bool waitForListener(std::chrono::milliseconds /*limit*/,
                       const StopRequested& /*stop*/) const override {
    return true;
  }

  // The failing call and the system's reason of the last failed getLine, setLine or write.
  const std::string& lastError() const override { return lastError_; }

  // The path programs use to reach this port's other side, for notices.
  const std::string& path() const override { return path_; }

 protected:
  SerialDevice(int fd, std::string path, bool pseudoTerminal);

  // The device has taken nothing for a while during a write. Return true when the caller may
  // drop what is waiting and go on; a real line just keeps waiting.
  virtual bool dropUndelivered() { return false; }
  // Bytes written that have not left yet; -1 when the driver cannot tell.
  virtual int undeliveredCount() const;
  // True when nobody is on the other side to hear a write, so that it is dropped whole.
  virtual bool nobodyListens() { return false; }
  // True when a hang-up means only that nobody is on the other side yet (reads stay quiet).
  virtual bool hangUpIsQuiet() const { return false; }

  int fd_;

 private:
  bool fail(const char* call) const;

  std::string path_;
  bool pseudoTerminal_;  // keeps 8 data bits and no parity whatever is set
  std::chrono::milliseconds stallLimit_{0};
  mutable std::string lastError_;
};

// Puts a terminal in raw mode, software flow control off, hardware flow control untouched. A
// blocking read waits for a byte as a serial port's reader expects (VMIN 1, VTIME 0); our own
// descriptors are non-blocking and poll, so that does not hold us up.
bool makeRaw(int fd);
