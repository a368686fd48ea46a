#include "platform/udp_listen_port.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/datagram_packer.h"

namespace {

bool joinGroupOf(int fd, const SocketAddress& address) {
  if (address.family() != AF_INET) return true;
  const in_addr group = reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr;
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
  std::unique_ptr<UdpListenPort> port(new UdpListenPort(fd, localAddressOf(fd)));
  if (!port->startIo([raw = port.get()] { raw->run(); }, error)) return nullptr;
  return port;
}

UdpListenPort::UdpListenPort(int fd, SocketAddress local)
    : NetworkPort("udp-listen:" + local.text()), fd_(fd), local_(local) {}

UdpListenPort::~UdpListenPort() {
  stopIo();
  close(fd_);
}

std::string UdpListenPort::describe() const {
  return "is UDP port " + std::to_string(local_.port()) + " on " + local_.host();
}

bool UdpListenPort::write(const char*, int count, int& written, const StopRequested&) {
  written = count;
  return true;
}

void UdpListenPort::run() {
  char datagram[kLargestDatagram];
  while (!stopping()) {
    const bool room = received_.hasRoom();
    pollfd entries[2] = {{wake_.fd(), POLLIN, 0}, {fd_, static_cast<short>(room ? POLLIN : 0), 0}};
    if (poll(entries, 2, room ? -1 : kNoRoomPollMs) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) wake_.clear();
    if (!(entries[1].revents & POLLIN)) continue;
    const ssize_t n = recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
    if (n > 0) received_.append(std::string_view(datagram, static_cast<std::size_t>(n)));
  }
}
