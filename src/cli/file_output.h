// A session's output on a file or standard output, for the commands' --output: each write
// flushed at once, on a sender thread of its own.
#pragma once

#include <cstdio>
#include <thread>

#include "transmit/send_output.h"

class FileOutput : public SendOutput {
 public:
  explicit FileOutput(std::FILE* file) : file_(file) {}
  ~FileOutput() override { waitForSender(); }

  WriteResult write(std::string_view bytes) override;
  // The system's reason of the last failed write.
  std::string lastError() const override;
  void startSender(std::function<void()> body) override;
  void waitForSender() override;

 private:
  std::FILE* file_;
  int lastErrno_ = 0;
  std::thread sender_;
};
