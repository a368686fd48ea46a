#pragma once
// A virtual serial port: a pseudo-terminal made for one connection. Other programs open its far
// end (farEndPath(), or the symbolic link given at creation) like the far end of a null-modem
// cable. We hold the far end open ourselves, so a peer that comes and goes is no error, and
// what nobody reads is dropped instead of stalling the writer.

#include <memory>
#include <string>

#include "platform/serial_device.h"

class VirtualPort : public SerialDevice {
 public:
  ~VirtualPort() override;

  // Creates the pseudo-terminal, far end in raw mode. With a non-empty linkPath, a symbolic
  // link there points at the far end; an existing file at linkPath that is not a link to a
  // pseudo-terminal is left alone and creation fails. Null on failure, reason in error.
  static std::unique_ptr<VirtualPort> create(const std::string& linkPath, std::string& error);

  const std::string& linkPath() const { return linkPath_; }

 protected:
  bool dropUndelivered() override;
  int undeliveredCount() const override;

 private:
  VirtualPort(int fd, int farEnd, std::string farEndPath, std::string linkPath);

  int farEnd_;
  std::string linkPath_;
};
