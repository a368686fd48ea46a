// What the benchmarks of a live run share: a post target that drops everything, an output that
// writes to /dev/null and notes when each write starts and how much it took, and the process's
// CPU time.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/post_target.h"
#include "transmit/send_output.h"

class QuietTarget : public PostTarget {
 public:
  void post(int, std::string, ReceiveTextKind, bool) override {}
  void senderEnded() override {}
};

class NullOutput : public SendOutput {
 public:
  NullOutput() : file_(std::fopen("/dev/null", "wb")) {}
  ~NullOutput() override {
    waitForSender();
    std::fclose(file_);
  }
  WriteResult write(std::string_view bytes) override {
    starts.push_back(std::chrono::steady_clock::now());
    written += bytes.size();
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
    return WriteResult::Written;
  }
  std::string lastError() const override { return ""; }
  void startSender(std::function<void()> body) override { sender_ = std::thread(std::move(body)); }
  void waitForSender() override {
    if (sender_.joinable()) sender_.join();
  }

  std::vector<std::chrono::steady_clock::time_point> starts;
  std::size_t written = 0;

 private:
  std::FILE* file_;
  std::thread sender_;
};

// User and system time of this process, in seconds.
inline double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
