#pragma once
// Files in text mode: reading delivers CR LF as LF and ends at the first byte 26 (Ctrl-Z);
// appending writes every LF as CR LF.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class TextModeReader {
 public:
  // Null when the file cannot be opened for reading.
  static std::unique_ptr<TextModeReader> open(const std::string& path);
  ~TextModeReader();
  TextModeReader(const TextModeReader&) = delete;
  TextModeReader& operator=(const TextModeReader&) = delete;

  // Reads up to count converted bytes; fewer only at the end of the text.
  std::size_t read(char* buffer, std::size_t count);
  bool atEnd() const { return ended_; }

 private:
  explicit TextModeReader(std::FILE* file) : file_(file) {}

  std::FILE* file_;
  bool ended_ = false;
};

// text as text mode writes it: each LF as CR LF.
std::string toTextMode(std::string_view text);
// Appends text to the file at path, creating it if needed. False when it cannot be opened.
bool appendTextMode(const std::string& path, std::string_view text);
// Appends bytes exactly as they are, creating the file if needed.
bool appendBytes(const std::string& path, std::string_view bytes);
