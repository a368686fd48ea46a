#pragma once
// The test's own end of a network port: loopback sockets that connect, listen, send and read
// with limits, so that every test ends by itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

class TestSocket {
 public:
  TestSocket() = default;
  explicit TestSocket(int fd) : fd_(fd) {}
  TestSocket(TestSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TestSocket& operator=(TestSocket&& other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  ~TestSocket() { reset(); }

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  // A TCP connection to 127.0.0.1:port; receiveBuffer > 0 shrinks the socket's receive buffer
  // (a client that reads slowly fills it sooner).
  static TestSocket connectTo(int port, int receiveBuffer = 0) {
    TestSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (receiveBuffer > 0) {
      setsockopt(socket.fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    const sockaddr_in address = loopback(port);
    if (connect(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      socket.reset();
    }
    return socket;
  }

  // A TCP listener (type SOCK_STREAM) or a bound UDP socket (SOCK_DGRAM) on 127.0.0.1:port;
  // port 0 picks a free one (see port()).
  static TestSocket listenOn(int type, int port = 0) {
    TestSocket socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    const int on = 1;
    setsockopt(socket.fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(port);
    if (bind(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(socket.fd_, 8) != 0)) {
      socket.reset();
    }
    return socket;
  }

  int port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
  }

  // The next connection to a listener, waiting at most limit.
  TestSocket accept(std::chrono::milliseconds limit) const {
    if (!readable(limit)) return TestSocket();
    return TestSocket(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
  }

  bool sendAll(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool sendTo(int port, const std::string& datagram) const {
    const sockaddr_in address = loopback(port);
    return ::sendto(fd_, datagram.data(), datagram.size(), 0,
                    reinterpret_cast<const sockaddr*>(&address), sizeof address) >= 0;
  }

  bool readable(std::chrono::milliseconds limit) const {
    pollfd entry{fd_, POLLIN, 0};
    return poll(&entry, 1, static_cast<int>(limit.count())) > 0;
  }

  // One read (a datagram, or what a stream has); empty when nothing came within limit or the
  // other side closed.
  std::string receive(std::chrono::milliseconds limit) const {
    if (!readable(limit)) return {};
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

  // Reads until count bytes arrived, the other side closed, or limit passed.
  std::string receiveCount(std::size_t count, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string got;
    while (got.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readable(left)) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  // True when the other side closed the connection within limit (what arrived first is read
  // and dropped).
  bool closedByPeer(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!readable(std::chrono::milliseconds(20))) continue;
      char buffer[65536];
      if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
  }

 private:
  static sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  int fd_ = -1;
};
