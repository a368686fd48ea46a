/*
 * Listens on a UDP port and answers whoever has sent to it lately, as there are no connections to
 * go by. run() receives datagrams, notes each sender as a peer and passes the data to received_.
 * write() packs outgoing data into datagrams for all current peers; an unfinished rest stays in
 * packer_ until writing has been quiet for a while, a delivery wait asks for it or the port
 * closes. mutex_ guards the peers, the packer and lastWrite_, which both threads use.
 */
#include "platform/udp_listen_port.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/datagram_packer.h"

namespace {

bool joinGroupOf(int fd, const SocketAddress& address) {
  if (address.family() != AF_INET) return true;
  const in_addr group = reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr;
  // Only an IPv4 multicast address, with a first byte from 224 to 239, needs joining; for any
  // other, success means there was nothing to do. IN_MULTICAST expects host byte order, hence
  // ntohl().
  if (!IN_MULTICAST(ntohl(group.s_addr))) return true;
  ip_mreq request{};
  request.imr_multiaddr = group;
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  return setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

}  // namespace

std::unique_ptr<UdpListenPort> UdpListenPort::open(const NetworkEndpoint& endpoint,
                                                   std::string& error) {
  SocketAddress address;
  const int fd = openSocketFor(endpoint.host, endpoint.port, SOCK_DGRAM, address, error);
  if (fd < 0) return nullptr;
  if (bind(fd, address.get(), address.length) != 0) {
    error = socketReason(("cannot listen on " + address.text()).c_str());
    close(fd);
    return nullptr;
  }
  if (!joinGroupOf(fd, address)) {
    error = socketReason(("cannot join the group " + address.host()).c_str());
    close(fd);
    return nullptr;
  }
  std::unique_ptr<UdpListenPort> port(
      new UdpListenPort(fd, localAddressOf(fd), endpoint.maxClients));
  if (!port->startIo([raw = port.get()] { raw->run(); }, error)) return nullptr;
  return port;
}

UdpListenPort::UdpListenPort(int fd, SocketAddress local, int maxPeers)
    : NetworkPort("udp-listen:" + local.text()),
      fd_(fd),
      local_(local),
      maxPeers_(static_cast<std::size_t>(std::max(1, maxPeers))) {}

UdpListenPort::~UdpListenPort() {
  // The order matters: once the thread has stopped, the held rest is sent, and that still needs
  // the open socket.
  stopIo();
  releaseHeld();
  close(fd_);
}

std::string UdpListenPort::describe() const {
  return "is UDP port " + std::to_string(local_.port()) + " on " + local_.host();
}

int UdpListenPort::peerCount() const {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  return static_cast<int>(std::count_if(peers_.begin(), peers_.end(), [now](const Peer& peer) {
    return now - peer.lastHeard < kPeerMemory;
  }));
}

// Call with mutex_ held.
void UdpListenPort::forgetOldPeers(Clock::time_point now) const {
  std::erase_if(peers_, [now](const Peer& peer) { return now - peer.lastHeard >= kPeerMemory; });
}

void UdpListenPort::heardFrom(const SocketAddress& address) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  forgetOldPeers(now);
  // The whole socket address is compared, port included, so two programs on one host are two
  // peers.
  const auto same = std::find_if(peers_.begin(), peers_.end(), [&](const Peer& peer) {
    return peer.address.length == address.length &&
           std::memcmp(&peer.address.storage, &address.storage, address.length) == 0;
  });
  if (same != peers_.end()) {
    same->lastHeard = now;
    return;
  }
  // Over the limit the peer heard from longest ago makes room.
  if (peers_.size() >= maxPeers_) {
    // maxPeers_ is at least 1, so the list is not empty here and min_element() has something to
    // find.
    peers_.erase(std::min_element(peers_.begin(), peers_.end(), [](const Peer& a, const Peer& b) {
      return a.lastHeard < b.lastHeard;
    }));
  }
  peers_.push_back({address, now});
  // A peer that was forgotten and returns is added anew and also gets here, so the next silence is
  // told again.
  droppingNoted_ = false;
}

// Call with mutex_ held. False only when there were datagrams to send and no peer to take them;
// data the packer merely holds back does not count as dropped.
bool UdpListenPort::sendToPeers(const std::vector<std::string>& datagrams) const {
  forgetOldPeers(Clock::now());
  if (peers_.empty()) return datagrams.empty();
  for (const auto& datagram : datagrams) {
    for (const Peer& peer : peers_) {
      // A peer that cannot take it now loses this datagram, as on any UDP link.
      sendto(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT, peer.address.get(),
             peer.address.length);
    }
  }
  return true;
}

bool UdpListenPort::write(const char* data, int count, int& written, const StopRequested&) {
  written = count;
  if (count <= 0) return true;
  bool holding = false;
  bool firstDropped = false;
  {
    std::lock_guard lock(mutex_);
    if (!sendToPeers(packer_.add(std::string_view(data, static_cast<std::size_t>(count))))) {
      // Only the first loss of a silence gives a notice, which is sent below, after the lock is
      // released.
      firstDropped = !droppingNoted_;
      droppingNoted_ = true;
    }
    holding = packer_.holding();
    lastWrite_ = Clock::now();
  }
  if (firstDropped) {
    notice("nobody has sent a datagram here in the last 60 s: what is sent is dropped", true);
  }
  // The thread may be sleeping without a time limit; waking it makes it work out its timeout from
  // the new lastWrite_.
  if (holding) wake_.signal();
  return true;
}

void UdpListenPort::releaseHeld() const {
  std::lock_guard lock(mutex_);
  sendToPeers(packer_.release());
}

// UDP has no acknowledgement to wait for, so sending the held rest is all that can be done.
bool UdpListenPort::waitUntilDelivered(std::chrono::milliseconds, const StopRequested&) const {
  releaseHeld();
  return true;
}

void UdpListenPort::run() {
  char datagram[kLargestDatagram];
  while (!stopping()) {
    const bool room = received_.hasRoom();
    int timeout = room ? -1 : kNoRoomPollMs;
    {
      std::lock_guard lock(mutex_);
      if (packer_.holding()) timeout = timeoutUntil(timeout, lastWrite_ + kQuietLineRelease);
    }
    pollfd entries[2] = {{wake_.fd(), POLLIN, 0}, {fd_, static_cast<short>(room ? POLLIN : 0), 0}};
    if (poll(entries, 2, timeout) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) wake_.clear();
    if (entries[1].revents & POLLIN) {
      SocketAddress from;
      from.length = sizeof from.storage;
      const ssize_t n = recvfrom(fd_, datagram, sizeof datagram, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from.storage), &from.length);
      // An empty datagram or a failed read adds no peer.
      if (n > 0) {
        heardFrom(from);
        received_.append(std::string_view(datagram, static_cast<std::size_t>(n)));
      }
    }
    bool quiet = false;
    {
      std::lock_guard lock(mutex_);
      // Checked again after poll(), because a write() in the meantime may have moved lastWrite_
      // on. The lock ends with this block, as releaseHeld() takes it itself.
      quiet = packer_.holding() && Clock::now() - lastWrite_ >= kQuietLineRelease;
    }
    if (quiet) releaseHeld();
  }
}
