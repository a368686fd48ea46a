#pragma once
// What the network ports share: no line settings, a reader that takes what the port's own
// thread received, notices held until someone listens, and that thread's start and stop.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/poll_wake.h"
#include "platform/port_device.h"
#include "platform/received_bytes.h"

// What one read of a socket takes at most.
constexpr std::size_t kNetworkReadBlock = 16 * 1024;

class NetworkPort : public PortDevice {
 public:
  ~NetworkPort() override;

  // There is no line: any configuration is taken, and 8N1 reported.
  bool getLine(LineConfig& config) const override;
  bool setLine(const LineConfig&) override { return true; }
  int read(char* buffer, int count) override;
  const std::string& path() const override { return path_; }
  void setNoticeSink(PortNoticeSink sink) override;
  // Network ports report their failures as notices and through open(): nothing here.
  const std::string& lastError() const override { return lastError_; }

  // What the port is, after the COM's name: "is TCP port 10110 on 127.0.0.1 (0 clients)".
  virtual std::string describe() const = 0;

 protected:
  explicit NetworkPort(std::string path);

  void notice(std::string text, bool highlight);
  // Runs body on the port's own thread; body returns once stopping() turns true. False when the
  // thread cannot be made, with the reason in error.
  bool startIo(std::function<void()> body, std::string& error);
  // Ends that thread; every subclass calls it first in its destructor.
  void stopIo();
  bool stopping() const { return stopping_; }
  // How long the thread may sleep in poll() while the reader has no room: it looks again then.
  static constexpr int kNoRoomPollMs = 20;

  ReceivedBytes received_;
  PollWake wake_;

 private:
  std::string path_;
  std::string lastError_;
  std::mutex noticeMutex_;
  PortNoticeSink sink_;
  std::vector<std::pair<std::string, bool>> heldNotices_;
  std::atomic<bool> stopping_ = false;
  std::thread io_;
};
