#pragma once
// What the sender and the reader use of a port, whatever is behind it: a tty, a virtual port or
// a network endpoint.

#include <chrono>
#include <functional>
#include <string>

#include "platform/line_config.h"

// Asked between slices of a write that has to wait; true ends the write early.
using StopRequested = std::function<bool()>;

// Takes the port's own messages (a client joined, a connection was lost), from any thread.
using PortNoticeSink = std::function<void(const std::string& text, bool highlight)>;

class PortDevice {
 public:
  PortDevice() = default;
  virtual ~PortDevice() = default;
  PortDevice(const PortDevice&) = delete;
  PortDevice& operator=(const PortDevice&) = delete;

  // The line configuration as the driver reports it.
  virtual bool getLine(LineConfig& config) const = 0;
  // Applies a configuration; false when any part of it was refused.
  virtual bool setLine(const LineConfig& config) = 0;

  // Reads up to count bytes, returning when all have arrived or when 10 ms + 1 ms per requested
  // byte have passed. Returns the count read (possibly 0), or -1 when the device failed.
  virtual int read(char* buffer, int count) = 0;

  // Writes all bytes unless stop() turns true while the device makes us wait. Returns true when
  // everything went out; written tells how many bytes the device took.
  virtual bool write(const char* data, int count, int& written, const StopRequested& stop) = 0;

  // Waits until what was written has left: gone to the line, or read by the peer. False when
  // limit passed or stop() turned true first.
  virtual bool waitUntilDelivered(std::chrono::milliseconds limit,
                                  const StopRequested& stop) const = 0;

  // How long a write may wait without the port taking a byte before it fails; zero waits until
  // stopped. Ports whose writes never wait ignore it.
  virtual void setStallLimit(std::chrono::milliseconds) {}
  // Waits until what was written has gone out of this machine. False when limit passed or
  // stop() turned true first.
  virtual bool waitUntilSent(std::chrono::milliseconds limit, const StopRequested& stop) const {
    return waitUntilDelivered(limit, stop);
  }
  // Waits until someone is there to hear what is written. False when limit passed or stop()
  // turned true first; a port that cannot tell returns true at once.
  virtual bool waitForListener(std::chrono::milliseconds /*limit*/,
                               const StopRequested& /*stop*/) const {
    return true;
  }
  // The failing call and the system's reason of the last failure, for messages.
  virtual const std::string& lastError() const = 0;

  // The path (or form) programs use to reach this port's other side, for notices.
  virtual const std::string& path() const = 0;

  // Where the port's own notices go from now on; the ones raised before are given to it first.
  // Ports that raise none ignore it.
  virtual void setNoticeSink(PortNoticeSink) {}

 protected:
  // Checks done() every 10 ms until it holds (true), or limit passed or stop() turned true
  // first (false): the waits of ports that can only look.
  static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                        const StopRequested& stop);
};
