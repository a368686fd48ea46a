#include "platform/virtual_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace {

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool isPseudoTerminalLink(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n < 0) return false;
  return std::string_view(target, static_cast<size_t>(n)).starts_with("/dev/pts/");
}

// Points linkPath at farEnd, replacing an earlier link of ours in one step.
bool placeLink(const std::string& linkPath, const std::string& farEnd, std::string& error) {
  struct stat info {};
  if (lstat(linkPath.c_str(), &info) == 0 && !isPseudoTerminalLink(linkPath)) {
    error = linkPath + " exists and is not a link to a pseudo-terminal";
    return false;
  }
  const std::string temporary = linkPath + ".new";
  unlink(temporary.c_str());
  if (symlink(farEnd.c_str(), temporary.c_str()) != 0) {
    error = reason("symlink");
    return false;
  }
  if (rename(temporary.c_str(), linkPath.c_str()) != 0) {
    error = reason("rename");
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

VirtualPort::VirtualPort(int fd, int farEnd, std::string farEndPath, std::string linkPath)
    : SerialDevice(fd, std::move(farEndPath), true),
      farEnd_(farEnd),
      linkPath_(std::move(linkPath)) {}

VirtualPort::~VirtualPort() {
  // Remove the link only while it still names our far end: another run may have taken it.
  if (!linkPath_.empty()) {
    char target[PATH_MAX];
    const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string_view(target, static_cast<size_t>(n)) == path()) {
      unlink(linkPath_.c_str());
    }
  }
  close(farEnd_);
}

std::unique_ptr<VirtualPort> VirtualPort::create(const std::string& linkPath, std::string& error) {
  const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = reason("posix_openpt");
    return nullptr;
  }
  char name[128];
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
    error = reason("pseudo-terminal set-up");
    close(fd);
    return nullptr;
  }
  // Held open by us: without a holder our reads fail with EIO at once. Raw, or it would echo
  // what we send back to us and turn CR into LF.
  const int farEnd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (farEnd < 0) {
    error = reason("open far end");
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (!makeRaw(farEnd) || !makeRaw(fd) || flags < 0 ||
      fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = reason("raw mode");
    close(farEnd);
    close(fd);
    return nullptr;
  }
  if (!linkPath.empty() && !placeLink(linkPath, name, error)) {
    close(farEnd);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<VirtualPort>(new VirtualPort(fd, farEnd, name, linkPath));
}

bool VirtualPort::dropUndelivered() {
  // Nobody reads the far end: forget what waits there, as a cable would lose it.
  return tcflush(farEnd_, TCIFLUSH) == 0;
}

int VirtualPort::undeliveredCount() const {
  // Polling the far end first moves what is still on its way there into its input queue.
  pollfd entry{farEnd_, POLLIN, 0};
  poll(&entry, 1, 0);
  int waiting = 0;
  if (ioctl(farEnd_, TIOCINQ, &waiting) != 0) return -1;
  return (entry.revents & POLLIN) ? std::max(waiting, 1) : waiting;
}
