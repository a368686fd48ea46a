#pragma once
// udp:HOST:PORT — sends datagrams of whole lines (see DatagramPacker) to one address, which may
// be a broadcast or multicast one. Datagrams that come back from that address are read.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/datagram_packer.h"
#include "platform/network_endpoint.h"
#include "platform/network_port.h"
#include "platform/socket_address.h"

class UdpPort : public NetworkPort {
 public:
  // An unfinished line goes alone after the sender has been quiet this long.
  static constexpr auto kQuietLineRelease = std::chrono::milliseconds(100);

  static std::unique_ptr<UdpPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~UdpPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  // Sends the unfinished line at once; a datagram has left once it is sent.
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  std::string describe() const override;
  // The socket, for tests of its settings.
  int socketFd() const { return fd_; }

 private:
  using Clock = std::chrono::steady_clock;

  UdpPort(int fd, std::string target);
  void run();
  // Sends one datagram, waiting while the socket is full unless stop() turns true.
  bool sendDatagram(const std::string& datagram, const StopRequested& stop) const;
  void releaseHeld() const;

  int fd_;
  std::string target_;
  mutable std::mutex mutex_;  // keeps the packer and the order of datagrams
  mutable DatagramPacker packer_;
  Clock::time_point lastWrite_;
};
