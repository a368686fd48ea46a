// What `send` and `monitor` share: the port options, the target that prints what the workers
// post, and a clean stop on SIGINT, SIGTERM, SIGHUP or SIGPIPE.
#pragma once

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "link/port_name.h"
#include "link/post_target.h"
#include "link/serial_link.h"
#include "link/serial_settings.h"
#include "receive/receive_log.h"
#include "receive/sentence_filter.h"
#include "receive/stamped_log.h"
#include "transmit/playback_source.h"

// How long a command waits for the peer of its port to take what was sent (and, before a single
// send, for a peer to be there) and lets one write stall before it fails.
inline constexpr auto kDeliveryLimit = std::chrono::seconds(5);

// --port, --baud, --data-bits, --parity, --stop-bits: the window's choices, and beyond its
// rates any rate the device keeps within 2 %; and --max-clients for a tcp-server port. Line
// settings given for a network port are refused when the command line is read.
struct PortOptions {
  std::string port = "pty";
  std::string baud{kBaudRates[kDefaultBaudIndex].word};
  std::string dataBits{kDataBits[kDefaultDataBitsIndex].word};
  std::string parity{kParities[kDefaultParityIndex].word};
  std::string stopBits{kStopBits[kDefaultStopBitsIndex].word};
  int maxClients = kDefaultMaxClients;

  void addTo(CLI::App& command);
  // The port stands in for COM1 of the map.
  ComPortMap comMap() const;
  SerialSettings settings() const;
};

// Prints posts as the receive panel would show them: received chunks, and (when asked)
// descriptions and echoes on standard output; notices on standard error. With a log path,
// every text that the window's receive panel would show is appended to it, as its log does;
// with stampLog, the received lines alone, each after its receive time.
// Printing never holds up a stop: once stop() is called, what cannot be written at once is
// dropped.
class PrintingTarget : public PostTarget {
 public:
  bool showReceived = true;
  bool showDecoded = false;
  bool showEchoed = false;
  bool endOnReadFailure = false;  // monitor: a vanished device ends the command
  std::string logPath;
  bool stampLog = false;
  PlaybackProgress progress;  // of a paced send, for its progress line

  // Received lines and what is said of their sentences reach standard output only when the
  // filter shows them (the log takes everything); a filtered line is printed once it is whole.
  SentenceFilter filter;

  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override;
  void postAbout(int panel, std::string text, ReceiveTextKind kind,
                 std::string_view sentence) override;
  void sendProgress(std::int64_t positionMs, std::int64_t totalMs) override {
    progress.positionMs = positionMs;
    progress.totalMs = totalMs;
  }
  // The commands wait for their send session itself.
  void senderEnded() override {}
  void readFailed(const std::string& device) override;

  // A message of the command: line on standard error, and logged (the text the window's
  // panel shows for it) in the log.
  void report(const std::string& line, const std::string& logged);

  // Once the port is closed: what the log held back for the rest of a UBX frame goes in.
  void finishLog();
  // Waits until stop() was called.
  void waitForEnd();
  void stop();
  // Standard output is a pipe that nobody reads any more.
  bool outputBroken() const { return outputBroken_; }
  bool readFailedSeen() const { return readFailed_; }

 private:
  void write(int fd, std::string_view text);
  void print(const std::string& text, ReceiveTextKind kind, bool shown);
  // The lines of text that the filter shows, once they are whole.
  std::string filteredLines(std::string_view text);

  std::mutex outputMutex_;  // keeps the texts whole and in order
  std::mutex stateMutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> outputBroken_ = false;
  std::atomic<bool> readFailed_ = false;
  std::unique_ptr<StampedLog> stampedLog_;
  ReceivedLogText receivedLog_;  // the plain log's received bytes, UBX frames kept exactly
  std::string unfinishedLine_;   // received bytes after the last line end, while filtering
};

// Takes the posts of a session whose output carries the sentences alone (--output): the
// command prints its messages from the session's result.
class QuietTarget : public PostTarget {
 public:
  void post(int, std::string, ReceiveTextKind, bool) override {}
  void senderEnded() override {}
  void sendProgress(std::int64_t positionMs, std::int64_t totalMs) override {
    progress.positionMs = positionMs;
    progress.totalMs = totalMs;
  }
  PlaybackProgress progress;  // of a paced send, for its progress line
};

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE into a call of onSignal on a thread of its own, for
// as long as it lives. Construct it before any other thread starts, so that they all inherit
// the blocked set.
class SignalStop {
 public:
  explicit SignalStop(std::function<void()> onSignal);
  ~SignalStop();
  bool signalled() const { return signal_ != 0; }
  // The exit status a shell expects after the signal (128 + its number), or status when none
  // came; a broken standard output counts as SIGPIPE.
  int exitStatus(int status, const PrintingTarget& target) const;

 private:
  std::atomic<int> signal_ = 0;
  std::atomic<bool> finishing_ = false;
  std::thread waiter_;
};

// Connects the link, reporting the window's message of a failed open and the failing call
// with the system's reason. Returns how the open ended.
PortOpenError connectOrReport(SerialLink& link, const PortOptions& options, PrintingTarget& target);
