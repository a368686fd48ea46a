/*
 * Turns host names into socket addresses, opens sockets for them and formats addresses and errors
 * as text. Lookup copies the resolver's results into self-contained SocketAddress values, so
 * nothing depends on its list afterwards. Failures come back as a false or -1 with a reason, or as
 * an address of length 0.
 */
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "platform/network_endpoint.h"

std::string SocketAddress::host() const {
  char text[INET6_ADDRSTRLEN] = "";
  if (family() == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, text,
              sizeof text);
  } else if (family() == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, text,
              sizeof text);
  }
  // Still empty for a family other than IPv4 and IPv6.
  return text;
}

int SocketAddress::port() const {
  if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
  if (family() == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  }
  return 0;
}

std::string SocketAddress::text() const {
  return hostPortText(host(), port());
}

bool resolveAddresses(const std::string& host, int port, int type,
                      std::vector<SocketAddress>& found, std::string& error) {
  // Such names never resolve (RFC 6761): say so without a query leaving the machine.
  if (host == "invalid" || host.ends_with(".invalid")) {
    error = host + " does not resolve (a reserved .invalid name)";
    return false;
  }
  addrinfo hints{};
  // Both IPv4 and IPv6 addresses are wanted, in the order the resolver gives them.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  // The service is already a number, so no service name is looked up.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (code != 0) {
    error = host + " does not resolve (" + gai_strerror(code) + ")";
    return false;
  }
  // Cleared only after the lookup succeeded: on the failures above the caller's list stays as it
  // was.
  found.clear();
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    SocketAddress address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    found.push_back(address);
  }
  freeaddrinfo(list);
  if (found.empty()) error = host + " does not resolve";
  return !found.empty();
}

int openSocket(int family, int type, std::string& error) {
  // Both flags are set as the socket is created, leaving no moment in which a program started by
  // another thread could inherit it.
  const int fd = socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) error = socketReason("socket");
  return fd;
}

int openSocketFor(const std::string& host, int port, int type, SocketAddress& address,
                  std::string& error) {
  std::vector<SocketAddress> addresses;
  if (!resolveAddresses(host, port, type, addresses, error)) return -1;
  // There is a first address, because resolveAddresses returns true only for a list that is not
  // empty. It is set even if opening the socket then fails.
  address = addresses.front();
  return openSocket(address.family(), type, error);
}

SocketAddress localAddressOf(int fd) {
  SocketAddress address;
  // The length goes in as the room available and comes back as the size of the address.
  address.length = sizeof address.storage;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address.storage), &address.length) != 0) {
    address.length = 0;
  }
  return address;
}

SocketAddress peerAddressOf(int fd) {
  SocketAddress address;
  address.length = sizeof address.storage;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address.storage), &address.length) != 0) {
    address.length = 0;
  }
  return address;
}

std::string socketReason(const char* what) {
  // Reads errno, so call it right after the failing call, before another one can overwrite it.
  return socketReason(what, errno);
}

std::string socketReason(const char* what, int code) {
  return std::string(what) + ": " + std::strerror(code);
}
