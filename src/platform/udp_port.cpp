/*
 * Sends written bytes as UDP datagrams over a connected socket and collects the datagrams that
 * come back. write() packs and sends on the caller's thread; the loop in run() receives into
 * received_ and sends an unfinished line once writing has paused. Both work on packer_ and
 * lastWrite_ under mutex_, which stays locked during the sends so that datagrams leave in the
 * order they were packed.
 */
#include "platform/udp_port.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr int kSendSliceMs = 50;
}  // namespace

std::unique_ptr<UdpPort> UdpPort::open(const NetworkEndpoint& endpoint, std::string& error) {
  SocketAddress address;
  const int fd = openSocketFor(endpoint.host, endpoint.port, SOCK_DGRAM, address, error);
  if (fd < 0) return nullptr;
  // Without it the system refuses a broadcast address as the destination.
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // On a UDP socket this exchanges nothing with the peer: it fixes the destination for send() and
  // limits recv() to datagrams from that address.
  if (connect(fd, address.get(), address.length) != 0) {
    error = socketReason(("cannot send to " + address.text()).c_str());
    close(fd);
    return nullptr;
  }
  // From here the port owns fd, so a failed startIo() closes it through the destructor.
  std::unique_ptr<UdpPort> port(new UdpPort(fd, hostPortText(endpoint.host, endpoint.port)));
  if (!port->startIo([raw = port.get()] { raw->run(); }, error)) return nullptr;
  return port;
}

UdpPort::UdpPort(int fd, std::string target)
    : NetworkPort("udp:" + target), fd_(fd), target_(std::move(target)) {}

UdpPort::~UdpPort() {
  // run() uses the socket and the packer, so it ends first; the held line then goes out while fd_
  // is still open.
  stopIo();
  releaseHeld();
  close(fd_);
}

std::string UdpPort::describe() const {
  return "sends UDP datagrams to " + target_;
}

bool UdpPort::sendDatagram(const std::string& datagram, const StopRequested& stop) const {
  bool refusedBefore = false;
  while (true) {
    if (::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
      return true;
    }
    // An earlier datagram found nobody listening; that is no reason to lose this one.
    if (errno == ECONNREFUSED && !refusedBefore) {
      refusedBefore = true;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) return false;
    if (stop && stop()) return false;
    // The socket is full: waiting in slices of 50 ms lets stop() be asked again between them.
    pollfd entry{fd_, POLLOUT, 0};
    poll(&entry, 1, kSendSliceMs);
  }
}

bool UdpPort::write(const char* data, int count, int& written, const StopRequested& stop) {
  written = 0;
  bool sent = true;
  bool holding = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& datagram :
         packer_.add(std::string_view(data, static_cast<std::size_t>(count)))) {
      // The send stands before "&& sent" so that one failed datagram does not keep the later ones
      // from being tried.
      sent = sendDatagram(datagram, stop) && sent;
    }
    holding = packer_.holding();
    lastWrite_ = Clock::now();
  }
  // run() may be in a poll without a time limit; waking it makes it work out the release time from
  // lastWrite_.
  if (holding) wake_.signal();
  written = count;
  return sent;
}

void UdpPort::releaseHeld() const {
  std::lock_guard lock(mutex_);
  for (const auto& datagram : packer_.release()) sendDatagram(datagram, nullptr);
}

bool UdpPort::waitUntilDelivered(std::chrono::milliseconds, const StopRequested&) const {
  releaseHeld();
  return true;
}

void UdpPort::run() {
  char datagram[kLargestDatagram];
  while (!stopping()) {
    int timeout = received_.hasRoom() ? -1 : kNoRoomPollMs;
    {
      std::lock_guard lock(mutex_);
      if (packer_.holding()) timeout = timeoutUntil(timeout, lastWrite_ + kQuietLineRelease);
    }
    pollfd entries[2] = {{wake_.fd(), POLLIN, 0},
                         {fd_, static_cast<short>(received_.hasRoom() ? POLLIN : 0), 0}};
    if (poll(entries, 2, timeout) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) wake_.clear();
    if (entries[1].revents & POLLIN) {
      // An empty datagram gives 0, which is not an end of stream as it would be on TCP.
      const ssize_t n = recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
      if (n > 0) received_.append(std::string_view(datagram, static_cast<std::size_t>(n)));
    }
    bool quiet = false;
    {
      std::lock_guard lock(mutex_);
      // Looked at afresh because a write during the poll moves lastWrite_: with writes at 0 and 80
      // ms, the line goes at 180 ms, not 100.
      quiet = packer_.holding() && Clock::now() - lastWrite_ >= kQuietLineRelease;
    }
    if (quiet) releaseHeld();
  }
}
