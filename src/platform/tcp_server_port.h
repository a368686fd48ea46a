#pragma once
// tcp-server:[ADDR:]PORT — a listening TCP port. Every client gets everything sent from the
// moment it joins, through a bounded queue of its own: one that falls behind is dropped, never
// waited for. What clients write is read as from a serial port, each client's lines kept whole.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/network_endpoint.h"
#include "platform/network_port.h"
#include "platform/outgoing_queue.h"
#include "platform/socket_address.h"
#include "platform/whole_lines.h"

class TcpServerPort : public NetworkPort {
 public:
  // A client's unfinished line goes on after it has been quiet this long.
  static constexpr auto kQuietLineRelease = std::chrono::milliseconds(100);

  // Listens on endpoint.host:endpoint.port. Null on failure, with the reason in error.
  static std::unique_ptr<TcpServerPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~TcpServerPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  // Until every client's queue and socket has been read by the client.
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  // Until a first client has joined, so a single send is not written to nobody.
  bool waitForListener(std::chrono::milliseconds limit, const StopRequested& stop) const override;
  std::string describe() const override;

  const SocketAddress& localAddress() const { return local_; }
  int clientCount() const;

 private:
  struct Client {
    int fd = -1;
    std::string name;
    OutgoingQueue queue;
    WholeLines lines;
    std::chrono::steady_clock::time_point lastHeard;
    std::string goneReason;  // set once the client is to be removed
  };

  TcpServerPort(int listenFd, SocketAddress local, int maxClients, std::string path);
  void run();
  void acceptClients();
  void readFrom(Client& client);
  void releaseQuietLines();
  void removeGone();
  int pollTimeoutMs() const;
  std::string countText(std::size_t count) const;

  int listenFd_;
  SocketAddress local_;
  int maxClients_;
  mutable std::mutex clientsMutex_;
  std::vector<std::unique_ptr<Client>> clients_;  // changed on the port's thread only
};
