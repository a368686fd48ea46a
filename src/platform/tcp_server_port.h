#pragma once
// tcp-server:[ADDR:]PORT — a listening TCP port. Every client gets everything sent from the
// moment it joins, through a bounded queue of its own: one that falls behind or stops reading is
// dropped, never waited for. What clients write is read as from a serial port, each client's
// lines kept whole.

#include <chrono>
#include <cstdint>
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
  // A wait for delivery no longer waits for a client that has taken nothing for this long.
  static constexpr auto kTakingGrace = std::chrono::milliseconds(250);
  // The longest wait between passes.
  static constexpr auto kPassWait = std::chrono::milliseconds(250);
  // A client owed data that has taken none for this long is dropped.
  static constexpr auto kStallLimit = std::chrono::seconds(2);

  // Listens on endpoint.host:endpoint.port. Null on failure, with the reason in error.
  static std::unique_ptr<TcpServerPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~TcpServerPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  // Until every client that is still taking data has read all it was sent; a client that has
  // taken nothing for kTakingGrace is not waited for.
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  // Between passes: waits for the clients as above, but at most kPassWait, so that a client
  // reading slower than the sender falls behind alone instead of setting everyone's pace.
  bool waitUntilSent(std::chrono::milliseconds limit, const StopRequested& stop) const override;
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
    std::uint64_t accepted = 0;                       // bytes handed to its queue so far
    std::uint64_t taken = 0;                          // of those, bytes the client has acknowledged
    std::chrono::steady_clock::time_point lastTaken;  // nothing owed, or something taken
    std::string goneReason;                           // set once the client is to be removed
    bool dropped = false;                             // removed for not reading, not for leaving
  };

  TcpServerPort(int listenFd, SocketAddress local, int maxClients, std::string path);
  void run();
  void acceptClients();
  void readFrom(Client& client);
  void releaseQuietLines();
  // Notes what each client has taken and drops the ones that stalled.
  void checkProgress();
  void dropForNotReading(Client& client);
  void removeGone();
  // With clientsMutex_ held.
  int pollTimeoutMs() const;
  // How often the port looks at what its clients have taken while they are owed data.
  static constexpr int kProgressPollMs = 100;
  std::string countText(std::size_t count) const;

  int listenFd_;
  SocketAddress local_;
  int maxClients_;
  mutable std::mutex clientsMutex_;
  std::vector<std::unique_ptr<Client>> clients_;  // changed on the port's thread only
};
