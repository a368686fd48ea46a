#pragma once
// udp-listen:[ADDR:]PORT — receives datagrams, each read as one chunk. Binding a multicast
// address joins that group. There is nobody to answer: what is sent here is dropped.

#include <memory>
#include <string>

#include "platform/network_endpoint.h"
#include "platform/network_port.h"
#include "platform/socket_address.h"

class UdpListenPort : public NetworkPort {
 public:
  static std::unique_ptr<UdpListenPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~UdpListenPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  bool waitUntilDelivered(std::chrono::milliseconds, const StopRequested&) const override {
    return true;
  }
  std::string describe() const override;
  const SocketAddress& localAddress() const { return local_; }

 private:
  UdpListenPort(int fd, SocketAddress local);
  void run();

  int fd_;
  SocketAddress local_;
};
