// The original passes as sources: a prepared text at once, and a file read in text mode in
// blocks of 512 bytes, opened anew for every pass.
#pragma once

#include <memory>
#include <string>

#include "platform/text_mode_file.h"
#include "transmit/send_source.h"

inline constexpr int kFileBlockSize = 512;

class TextSource : public SendSource {
 public:
  explicit TextSource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool startPass(PaceTime, std::string&) override;
  std::optional<Departure> next(PaceTime) override;

 private:
  std::string bytes_;
  bool given_ = false;
};

class WholeFileSource : public SendSource {
 public:
  // first: the file already opened for the first pass (may be null).
  WholeFileSource(std::string path, std::unique_ptr<TextModeReader> first)
      : path_(std::move(path)), file_(std::move(first)) {}
  bool startPass(PaceTime, std::string& error) override;
  std::optional<Departure> next(PaceTime) override;

 private:
  std::string path_;
  std::unique_ptr<TextModeReader> file_;
  bool used_ = false;
};
