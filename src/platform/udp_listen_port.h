#pragma once
// udp-listen:[ADDR:]PORT — receives datagrams, each read as one chunk. Binding a multicast
// address joins that group. What is sent goes back, in datagrams of whole lines, to the peers
// heard from in the last minute, so the port works both ways like a serial line.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/datagram_packer.h"
#include "platform/network_endpoint.h"
#include "platform/network_port.h"
#include "platform/socket_address.h"

class UdpListenPort : public NetworkPort {
 public:
  // A peer that has sent nothing for this long is no longer answered.
  static constexpr auto kPeerMemory = std::chrono::seconds(60);
  // An unfinished line goes alone after the sender has been quiet this long.
  static constexpr auto kQuietLineRelease = std::chrono::milliseconds(100);

  static std::unique_ptr<UdpListenPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~UdpListenPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  // Sends the unfinished line at once; a datagram has left once it is sent.
  bool waitUntilDelivered(std::chrono::milliseconds, const StopRequested&) const override;
  std::string describe() const override;
  const SocketAddress& localAddress() const { return local_; }
  // Peers heard from within kPeerMemory, at most the endpoint's client limit.
  int peerCount() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    SocketAddress address;
    Clock::time_point lastHeard;
  };

  UdpListenPort(int fd, SocketAddress local, int maxPeers);
  void run();
  void heardFrom(const SocketAddress& address);
  // Sends datagrams to every recent peer; false when there was something to send and nobody to
  // send it to. The caller holds mutex_.
  bool sendToPeers(const std::vector<std::string>& datagrams) const;
  void releaseHeld() const;
  void forgetOldPeers(Clock::time_point now) const;

  int fd_;
  SocketAddress local_;
  std::size_t maxPeers_;
  mutable std::mutex mutex_;  // the peers, the packer and the order of datagrams
  mutable std::vector<Peer> peers_;
  mutable DatagramPacker packer_;
  Clock::time_point lastWrite_;
  bool droppingNoted_ = false;  // the notice that nobody hears us was given since the last peer
};
