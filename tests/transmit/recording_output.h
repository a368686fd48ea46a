#pragma once
// A send output that records each write with the fake clock's time, and can fail a write, be
// slow to put a pass on the line, or run something at a write.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fake_pace_clock.h"
#include "transmit/send_output.h"

class RecordingOutput : public SendOutput {
 public:
  struct Write {
    std::chrono::nanoseconds at;
    std::string bytes;
  };

  explicit RecordingOutput(FakePaceClock& clock) : clock_(clock) {}
  ~RecordingOutput() override { waitForSender(); }

  WriteResult write(std::string_view bytes) override {
    events.push_back("write");
    writes.push_back({clock_.sinceStart(), std::string(bytes)});
    if (onWrite) onWrite(writes.size());
    return static_cast<int>(writes.size()) == failAt ? failAs : WriteResult::Written;
  }
  std::string lastError() const override { return "write: boom"; }
  void waitForListener(std::chrono::milliseconds limit) override {
    events.push_back("listener " + std::to_string(limit.count()));
  }
  void waitForLine() override {
    events.push_back("line");
    clock_.advance(lineTime);
  }
  void startSender(std::function<void()> body) override {
    waitForSender();
    sender_ = std::thread(std::move(body));
  }
  void waitForSender() override {
    if (sender_.joinable()) sender_.join();
  }

  std::string joined() const {
    std::string all;
    for (const auto& write : writes) all += write.bytes;
    return all;
  }

  std::vector<Write> writes;
  std::vector<std::string> events;
  int failAt = 0;  // the write (from 1) that answers failAs
  WriteResult failAs = WriteResult::Failed;
  std::chrono::nanoseconds lineTime{0};  // how long a pass takes to get onto the line
  std::function<void(std::size_t count)> onWrite;

 private:
  FakePaceClock& clock_;
  std::thread sender_;
};
