#pragma once
// Socket addresses: looking a host up, and writing an address as people read it.

#include <sys/socket.h>

#include <string>
#include <vector>

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
  std::string host() const;  // the address without the port
  int port() const;
  std::string text() const;  // "127.0.0.1:10110", "[::1]:10110"
};

// The addresses of host for sockets of type (SOCK_STREAM or SOCK_DGRAM). Names under the
// reserved .invalid domain fail at once, without asking the resolver. False with the reason in
// error.
bool resolveAddresses(const std::string& host, int port, int type,
                      std::vector<SocketAddress>& found, std::string& error);

// A non-blocking socket of type for family: -1 with the reason in error.
int openSocket(int family, int type, std::string& error);
// Looks host up and opens a socket for its first address, which goes to address.
int openSocketFor(const std::string& host, int port, int type, SocketAddress& address,
                  std::string& error);

// The address a socket is bound to, and the one it is connected to.
SocketAddress localAddressOf(int fd);
SocketAddress peerAddressOf(int fd);

// "what: " and the text of errno (or of code).
std::string socketReason(const char* what);
std::string socketReason(const char* what, int code);
