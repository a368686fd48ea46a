#pragma once
// A virtual serial port: a pseudo-terminal made for one connection. Other programs open its far
// end (farEndPath(), or the symbolic link given at creation) like the far end of a null-modem
// cable. While nobody has the far end open, what is sent is dropped, as on a wire with nobody on
// it, so a reader that attaches late starts with fresh data; what an attached peer does not
// read is dropped instead of stalling the writer.

#include <memory>
#include <string>

#include "platform/serial_device.h"

class VirtualPort : public SerialDevice {
 public:
  ~VirtualPort() override;

  // Creates the pseudo-terminal, far end in raw mode (a blocking read there waits for data). With a
  // non-empty linkPath, a symbolic link there points at the far end. An existing file at
  // linkPath is replaced only when it is a stale link to a pseudo-terminal that is gone;
  // anything else (a file, a link of another live virtual port) makes creation fail. Null on
  // failure, reason in error.
  static std::unique_ptr<VirtualPort> create(const std::string& linkPath, std::string& error);

  const std::string& linkPath() const { return linkPath_; }

  bool waitUntilSent(std::chrono::milliseconds limit, const StopRequested& stop) const override;
  bool waitForListener(std::chrono::milliseconds limit, const StopRequested& stop) const override;

 protected:
  bool dropUndelivered() override;
  int undeliveredCount() const override;
  bool nobodyListens() override;
  bool hangUpIsQuiet() const override { return true; }

 private:
  VirtualPort(int fd, std::string farEndPath, std::string linkPath);

  bool farEndClosed() const;
  // Opens the far end for a moment, to look at or clear what waits there; -1 when it cannot.
  int openFarEnd() const;
  void discardWaiting() const;

  std::string linkPath_;
  bool wasUnheard_ = true;  // nobody had the far end open at the last write
};
