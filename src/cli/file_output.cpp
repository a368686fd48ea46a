/*
 * Writes bytes to a stdio stream, flushing each time so that failures surface at once.
 */
#include "cli/file_output.h"

#include <cerrno>
#include <cstring>

WriteResult FileOutput::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
      std::fflush(file_) == 0) {
    return WriteResult::Written;
  }
  lastErrno_ = errno;
  return WriteResult::Failed;
}

std::string FileOutput::lastError() const {
  return std::strerror(lastErrno_);
}

void FileOutput::startSender(std::function<void()> body) {
  // Assigning to a std::thread that is still joinable would terminate the process.
  waitForSender();
  sender_ = std::thread(std::move(body));
}

void FileOutput::waitForSender() {
  if (sender_.joinable()) sender_.join();
}
