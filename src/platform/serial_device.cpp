#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/custom_baud.h"

namespace {

using Clock = std::chrono::steady_clock;

// A write that has to wait polls in slices this long, asking for a stop between them.
constexpr int kWriteSliceMs = 50;
// After this long without the device taking a byte, a write may drop what is left.
constexpr auto kUndeliveredGrace = std::chrono::milliseconds(100);

struct StandardRate {
  int rate;
  speed_t code;
};
constexpr StandardRate kStandardRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool standardCodeOf(int rate, speed_t& code) {
  for (const auto& entry : kStandardRates) {
    if (entry.rate == rate) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

int rateOfCode(speed_t code) {
  for (const auto& entry : kStandardRates) {
    if (entry.code == code) return entry.rate;
  }
  return 0;
}

tcflag_t sizeFlag(int byteSize) {
  switch (byteSize) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

bool isPseudoTerminal(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  // UNIX98 pseudo-terminal far ends have majors 136 to 143.
  const unsigned int major_ = major(info.st_rdev);
  return S_ISCHR(info.st_mode) && major_ >= 136 && major_ <= 143;
}

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

namespace {

// Raw input and output with reads that never block; flow control stays as it was.
void setRawFlags(termios& tio) {
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CREAD | CLOCAL;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
}

}  // namespace

bool makeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  setRawFlags(tio);
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

SerialDevice::SerialDevice(int fd, std::string path, bool pseudoTerminal)
    : fd_(fd), path_(std::move(path)), pseudoTerminal_(pseudoTerminal) {}

SerialDevice::~SerialDevice() {
  ioctl(fd_, TIOCNXCL);
  close(fd_);
}

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = reason("open");
    return nullptr;
  }
  if (!isatty(fd)) {
    error = path + " is not a terminal";
    close(fd);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = reason("flock (another program holds the port)");
    close(fd);
    return nullptr;
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    error = reason("exclusive use");
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SerialDevice>(new SerialDevice(fd, path, isPseudoTerminal(fd)));
}

bool SerialDevice::getLine(LineConfig& config) const {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return false;
  const speed_t code = cfgetospeed(&tio);
  int rate = rateOfCode(code);
  if (rate == 0 && !readCustomBaud(fd_, rate)) return false;
  config.baudRate = rate;
  switch (tio.c_cflag & CSIZE) {
    case CS5:
      config.byteSize = 5;
      break;
    case CS6:
      config.byteSize = 6;
      break;
    case CS7:
      config.byteSize = 7;
      break;
    default:
      config.byteSize = 8;
  }
  if (!(tio.c_cflag & PARENB)) {
    config.parity = kNoParity;
  } else if (tio.c_cflag & CMSPAR) {
    config.parity = (tio.c_cflag & PARODD) ? kMarkParity : kSpaceParity;
  } else {
    config.parity = (tio.c_cflag & PARODD) ? kOddParity : kEvenParity;
  }
  config.stopBits = (tio.c_cflag & CSTOPB) ? kTwoStopBits : kOneStopBit;
  return true;
}

bool SerialDevice::setLine(const LineConfig& config) {
  if (config.baudRate <= 0 || config.stopBits == kOne5StopBits) return false;
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return false;
  setRawFlags(tio);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  tio.c_cflag |= sizeFlag(config.byteSize);
  switch (config.parity) {
    case kOddParity:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case kEvenParity:
      tio.c_cflag |= PARENB;
      break;
    case kMarkParity:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case kSpaceParity:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (config.stopBits == kTwoStopBits) tio.c_cflag |= CSTOPB;
  speed_t code = B0;
  const bool standard = standardCodeOf(config.baudRate, code);
  if (standard && (cfsetispeed(&tio, code) != 0 || cfsetospeed(&tio, code) != 0)) return false;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
  if (!standard && !setCustomBaud(fd_, config.baudRate)) return false;

  // tcsetattr succeeds when any part was taken: read back to see what the driver kept.
  LineConfig applied;
  if (!getLine(applied)) return false;
  if (applied.baudRate != config.baudRate || applied.stopBits != config.stopBits) return false;
  if (pseudoTerminal_) return true;  // data bits and parity cannot be read back there
  const int wantedSize = (config.byteSize >= 5 && config.byteSize <= 8) ? config.byteSize : 8;
  return applied.byteSize == wantedSize && applied.parity == config.parity;
}

int SerialDevice::read(char* buffer, int count) {
  if (count <= 0) return 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(10 + count);
  int got = 0;
  while (got < count) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd entry{fd_, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? got : -1;
    }
    if (ready == 0) break;
    if (entry.revents & POLLIN) {
      const ssize_t n = ::read(fd_, buffer + got, static_cast<size_t>(count - got));
      if (n > 0) {
        got += static_cast<int>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return got > 0 ? got : -1;  // end of file or an error: the device is gone
    }
    return got > 0 ? got : -1;  // hang-up or error without data
  }
  return got;
}

bool SerialDevice::write(const char* data, int count, int& written, const StopRequested& stop) {
  written = 0;
  auto lastProgress = Clock::now();
  while (written < count) {
    const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    if (stop && stop()) return false;
    if (Clock::now() - lastProgress >= kUndeliveredGrace && dropUndelivered()) {
      lastProgress = Clock::now();
      continue;
    }
    pollfd entry{fd_, POLLOUT, 0};
    if (poll(&entry, 1, kWriteSliceMs) < 0 && errno != EINTR) return false;
    if (entry.revents & (POLLERR | POLLNVAL)) return false;
  }
  return true;
}

int SerialDevice::undeliveredCount() const {
  int waiting = 0;
  return ioctl(fd_, TIOCOUTQ, &waiting) == 0 ? waiting : -1;
}

bool SerialDevice::waitUntilDelivered(std::chrono::milliseconds limit,
                                      const StopRequested& stop) const {
  const auto deadline = Clock::now() + limit;
  int quietChecks = 0;  // empty twice in a row: nothing was still on its way
  while (true) {
    const int waiting = undeliveredCount();
    if (waiting < 0) return false;
    quietChecks = waiting == 0 ? quietChecks + 1 : 0;
    if (quietChecks == 2) return true;
    if ((stop && stop()) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
