#pragma once
// A mosquitto broker of the test's own on a free loopback port, anonymous, that can be stopped
// and started again on the same port. Debian's mosquitto must be installed: a missing broker
// fails the test rather than skipping it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../platform/socket_peer.h"
#include "process.h"

class MosquittoBroker {
 public:
  MosquittoBroker() : port_(TestSocket::listenOn(SOCK_STREAM).port()) {
    config_ = std::filesystem::temp_directory_path() /
              ("ezz-mosquitto-" + std::to_string(getpid()) + "-" + std::to_string(port_) + ".conf");
    std::ofstream(config_) << "listener " << port_ << " 127.0.0.1\n"
                           << "allow_anonymous true\n"
                           << "log_dest none\n";
    start();
  }
  ~MosquittoBroker() {
    stop();
    std::filesystem::remove(config_);
  }

  int port() const { return port_; }
  std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
  bool running() const { return process_ != nullptr; }

  // Starts it and waits (up to 3 s) until it takes connections.
  void start() {
    const std::string program = findProgram("mosquitto");
    ASSERT_FALSE(program.empty()) << "mosquitto is needed (Debian package mosquitto)";
    process_ = std::make_unique<Process>(std::vector<std::string>{program, "-c", config_});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!TestSocket::connectTo(port_).valid()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "mosquitto did not start";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void stop() {
    if (!process_) return;
    process_->signal(SIGTERM);
    process_->wait(std::chrono::seconds(3));
    process_.reset();
  }

 private:
  int port_;
  std::string config_;
  std::unique_ptr<Process> process_;
};

// mosquitto_sub on a topic filter, for a test, its output a line at a time.
inline std::unique_ptr<Process> subscribe(const MosquittoBroker& broker, const std::string& filter,
                                          std::vector<std::string> extra = {}) {
  std::vector<std::string> args{findProgram("stdbuf"),
                                "-oL",
                                findProgram("mosquitto_sub"),
                                "-h",
                                "127.0.0.1",
                                "-p",
                                std::to_string(broker.port()),
                                "-t",
                                filter};
  args.insert(args.end(), extra.begin(), extra.end());
  return std::make_unique<Process>(args);
}
