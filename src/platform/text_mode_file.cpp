/*
 * Converts between CR LF files and LF text, byte by byte through stdio. Reading keeps its state in
 * TextModeReader, while each append opens, writes and closes the file by itself.
 */
#include "platform/text_mode_file.h"

namespace {
constexpr int kEndOfText = 26;  // Ctrl-Z
}

std::unique_ptr<TextModeReader> TextModeReader::open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) return nullptr;
  return std::unique_ptr<TextModeReader>(new TextModeReader(file));
}

TextModeReader::~TextModeReader() {
  std::fclose(file_);
}

std::size_t TextModeReader::read(char* buffer, std::size_t count) {
  std::size_t got = 0;
  while (got < count && !ended_) {
    int c = getc_unlocked(file_);
    if (c == EOF || c == kEndOfText) {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      // One byte of lookahead decides: CR LF becomes LF, and any other byte goes back for the next
      // round, so a lone CR is kept and CR CR LF gives CR LF.
      const int next = getc_unlocked(file_);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, file_);
      }
    }
    buffer[got++] = static_cast<char>(c);
  }
  return got;
}

std::string toTextMode(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

bool appendTextMode(const std::string& path, std::string_view text) {
  return appendBytes(path, toTextMode(text));
}

bool appendBytes(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "abe");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose() comes first so that it runs even after a short write; it also flushes, so a full disk
  // may show only here.
  return std::fclose(file) == 0 && written;
}
