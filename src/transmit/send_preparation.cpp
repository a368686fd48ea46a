/*
 * Converts the line ends of a text and checks a path before sending. Counting and converting both
 * cut the text at its first zero byte, so they agree on the length. The file check opens the path
 * just to see whether it can be read; openSendFile opens it again for the reading itself.
 */
#include "transmit/send_preparation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {
std::string_view upToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}
}  // namespace

std::size_t expandedSize(std::string_view text) {
  text = upToZero(text);
  // For a, LF, b this is 3 + 1 + 1 = 5; expandLineEnds reserves one less, as it writes no
  // terminator.
  return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::string expandLineEnds(std::string_view text) {
  text = upToZero(text);
  std::string out;
  out.reserve(expandedSize(text) - 1);
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

SendFileCheck checkSendFile(const std::string& path) {
  if (path.empty()) return SendFileCheck::EmptyPath;
  // Only a regular file counts; looking first keeps a named pipe from blocking the open.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return SendFileCheck::NoSuchFile;
  // The path can change after stat, so O_NONBLOCK keeps the open from hanging if a pipe has taken
  // its place.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return SendFileCheck::CannotOpen;
  close(fd);
  return info.st_size == 0 ? SendFileCheck::EmptyFile : SendFileCheck::Ok;
}

const char* sendFileCheckMessage(SendFileCheck check) {
  switch (check) {
    case SendFileCheck::EmptyPath:
      return "Error : Please enter the file path!";
    case SendFileCheck::NoSuchFile:
      return "Error : Given file doesn't exist!";
    case SendFileCheck::CannotOpen:
      return "Error : File is used by other system or corrupted file!";
    case SendFileCheck::EmptyFile:
      return "Error : File is empty!";
    case SendFileCheck::Ok:
      break;
  }
  return "";
}

std::unique_ptr<TextModeReader> openSendFile(const std::string& path) {
  return TextModeReader::open(path);
}
