// What `send` and `monitor` share: the port options, the target that prints what the workers
// post, and a clean stop on SIGINT or SIGTERM.
#pragma once

#include <CLI/CLI.hpp>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "serial/port_name.h"
#include "serial/post_target.h"
#include "serial/serial_link.h"
#include "serial/serial_settings.h"

// --port, --baud, --data-bits, --parity, --stop-bits, with the window's choices as the only
// accepted values, and --max-clients for a tcp-server port. Line settings given for a network
// port are refused when the command line is read.
struct PortOptions {
  std::string port = "pty";
  std::string baud = "9600";
  std::string dataBits = "8";
  std::string parity = "none";
  std::string stopBits = "1";
  int maxClients = kDefaultMaxClients;

  void addTo(CLI::App& command);
  // The port stands in for COM1 of the map.
  ComPortMap comMap() const;
  SerialSettings settings() const;
};

// Prints posts as the receive panel would show them: received chunks, and (when asked)
// descriptions and echoes on standard output; notices on standard error. With a log path,
// every text that the window's receive panel would show is appended to it, as its log does.
class PrintingTarget : public PostTarget {
 public:
  bool showDecoded = false;
  bool showEchoed = false;
  std::string logPath;

  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override;
  void senderEnded() override;

  // Waits until the sender ended by itself or stop() was called.
  void waitForEnd();
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
};

// Turns SIGINT and SIGTERM into a call of onSignal on a thread of its own, for as long as it
// lives. Construct it before any other thread starts, so that they all inherit the blocked set.
class SignalStop {
 public:
  explicit SignalStop(std::function<void()> onSignal);
  ~SignalStop();
  bool signalled() const { return signalled_; }

 private:
  std::atomic<bool> signalled_ = false;
  std::thread waiter_;
};

// Connects the link, printing the window's message of a failed open (and the reason) on
// standard error. Returns the open code.
int connectOrReport(SerialLink& link, const PortOptions& options);
