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
#include <filesystem>
#include <random>
#include <utility>

namespace {

constexpr std::string_view kPseudoTerminalFolder = "/dev/pts/";
constexpr int kTemporaryNameTries = 100;

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool readLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) return false;
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// Why an existing file at linkPath may not be replaced; empty when it may (a stale link).
std::string refusalToReplace(const std::string& linkPath) {
  struct stat info {};
  if (lstat(linkPath.c_str(), &info) != 0) return "";
  std::string target;
  if (!S_ISLNK(info.st_mode) || !readLink(linkPath, target) ||
      !target.starts_with(kPseudoTerminalFolder)) {
    return linkPath + " exists and is not a link to a pseudo-terminal; it is left alone";
  }
  // A pseudo-terminal's far end exists while its maker holds it: another run is using it.
  if (stat(target.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
    return linkPath + " is the link of another virtual port in use (" + target +
           "); end that program or choose another path";
  }
  return "";
}

// A name beside linkPath that did not exist, now a symbolic link to farEnd made by us.
bool makeTemporaryLink(const std::string& linkPath, const std::string& farEnd,
                       std::string& temporary, std::string& error) {
  const std::filesystem::path link(linkPath);
  std::random_device random;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temporary = (link.parent_path() /
                 ("." + link.filename().string() + "." + std::to_string(random() % 1000000000u)))
                    .string();
    if (symlink(farEnd.c_str(), temporary.c_str()) == 0) return true;
    if (errno != EEXIST) break;
  }
  error = reason("symlink");
  return false;
}

// Points linkPath at farEnd in one step, where refusalToReplace allows.
bool placeLink(const std::string& linkPath, const std::string& farEnd, std::string& error) {
  error = refusalToReplace(linkPath);
  if (!error.empty()) return false;
  std::string temporary;
  if (!makeTemporaryLink(linkPath, farEnd, temporary, error)) return false;
  if (rename(temporary.c_str(), linkPath.c_str()) != 0) {
    error = reason("rename");
    unlink(temporary.c_str());  // ours: made just above
    return false;
  }
  return true;
}

}  // namespace

VirtualPort::VirtualPort(int fd, std::string farEndPath, std::string linkPath)
    : SerialDevice(fd, std::move(farEndPath), true), linkPath_(std::move(linkPath)) {}

VirtualPort::~VirtualPort() {
  // Remove the link only while it still names our far end.
  std::string target;
  if (!linkPath_.empty() && readLink(linkPath_, target) && target == path()) {
    unlink(linkPath_.c_str());
  }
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
  // The far end keeps its settings between openers: raw, or it would echo what we send back to
  // us and turn CR into LF. (Settings made through our side land there too; ours has none.)
  const int farEnd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (farEnd < 0) {
    error = reason("open far end");
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  const bool raw = makeRaw(farEnd) && flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  if (!raw) error = reason("raw mode");
  close(farEnd);
  if (!raw || (!linkPath.empty() && !placeLink(linkPath, name, error))) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<VirtualPort>(new VirtualPort(fd, name, linkPath));
}

bool VirtualPort::farEndClosed() const {
  pollfd entry{fd_, 0, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP);
}

int VirtualPort::openFarEnd() const {
  return ::open(path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

void VirtualPort::discardWaiting() const {
  const int farEnd = openFarEnd();
  if (farEnd < 0) return;
  tcflush(farEnd, TCIFLUSH);
  close(farEnd);
}

bool VirtualPort::nobodyListens() {
  const bool unheard = farEndClosed();
  // What the last reader left unread would greet the next one: clear it once it has gone.
  if (unheard && !wasUnheard_) discardWaiting();
  wasUnheard_ = unheard;
  return unheard;
}

bool VirtualPort::dropUndelivered() {
  // The peer does not read: forget what waits there, as a cable would lose it.
  const int farEnd = openFarEnd();
  if (farEnd < 0) return false;
  const bool flushed = tcflush(farEnd, TCIFLUSH) == 0;
  close(farEnd);
  return flushed;
}

int VirtualPort::undeliveredCount() const {
  if (farEndClosed()) return 0;  // nothing was kept for nobody
  const int farEnd = openFarEnd();
  if (farEnd < 0) return -1;
  // Polling the far end first moves what is still on its way there into its input queue.
  pollfd entry{farEnd, POLLIN, 0};
  poll(&entry, 1, 0);
  int waiting = 0;
  const int result = ioctl(farEnd, TIOCINQ, &waiting);
  close(farEnd);
  if (result != 0) return -1;
  return (entry.revents & POLLIN) ? std::max(waiting, 1) : waiting;
}

bool VirtualPort::waitUntilSent(std::chrono::milliseconds, const StopRequested&) const {
  return true;  // no line: what was written is at the far end already
}

bool VirtualPort::waitForListener(std::chrono::milliseconds limit,
                                  const StopRequested& stop) const {
  return waitUntil([this] { return !farEndClosed(); }, limit, stop);
}
