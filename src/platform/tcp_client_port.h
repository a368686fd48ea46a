#pragma once
// tcp:HOST:PORT — a TCP connection to someone else's server. A refused or lost connection, also
// at the start, is tried again with a growing pause (at most 5 s) until the port is closed, and
// each change is told once. What is sent while there is no connection is lost, as on an
// unplugged cable; a server that falls 256 KiB behind is dropped and connected to again.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/network_endpoint.h"
#include "platform/network_port.h"
#include "platform/outgoing_queue.h"
#include "platform/socket_address.h"

class TcpClientPort : public NetworkPort {
 public:
  static constexpr auto kFirstRetry = std::chrono::milliseconds(250);
  static constexpr auto kLongestRetry = std::chrono::seconds(5);
  static constexpr auto kConnectLimit = std::chrono::seconds(5);
  // How long open() waits for the first try, so that a server that is there gets what is sent
  // right after the open.
  static constexpr auto kFirstTryWait = std::chrono::seconds(1);

  // Looks the host up and starts connecting on the port's thread. Null when the host does not
  // resolve, with the reason in error.
  static std::unique_ptr<TcpClientPort> open(const NetworkEndpoint& endpoint, std::string& error);
  ~TcpClientPort() override;

  bool write(const char* data, int count, int& written, const StopRequested& stop) override;
  bool waitUntilDelivered(std::chrono::milliseconds limit,
                          const StopRequested& stop) const override;
  // Until the connection to the server stands.
  bool waitForListener(std::chrono::milliseconds limit, const StopRequested& stop) const override;
  std::string describe() const override;
  bool connected() const;

 private:
  using Clock = std::chrono::steady_clock;

  TcpClientPort(std::vector<SocketAddress> addresses, std::string target);
  void run();
  void startConnecting();
  void finishConnecting();
  void connectFailed(const std::string& reason);
  void connectionLost(const std::string& reason);
  void readFromServer();
  void closeSocket();
  void firstTryEnded();
  int pollTimeoutMs() const;

  std::vector<SocketAddress> addresses_;
  std::string target_;  // HOST:PORT as given
  std::size_t nextAddress_ = 0;
  Clock::time_point nextTry_;
  Clock::time_point connectDeadline_;
  std::chrono::milliseconds retryPause_ = kFirstRetry;
  bool connecting_ = false;
  std::string lastFailure_;

  mutable std::mutex mutex_;  // guards what write() touches
  int fd_ = -1;
  bool connected_ = false;
  OutgoingQueue queue_;
  std::string broken_;  // why write() found the connection unusable
  bool firstTryEnded_ = false;
  std::condition_variable firstTry_;
};
