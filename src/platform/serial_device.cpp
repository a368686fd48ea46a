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
#include <cstdlib>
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
// A UART keeps time within this share of the nominal rate.
constexpr int kRateTolerancePercent = 2;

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

bool withinTolerance(int applied, int wanted) {
  const long long difference = std::llabs(static_cast<long long>(applied) - wanted);
  return difference * 100 <= static_cast<long long>(wanted) * kRateTolerancePercent;
}

// Raw input and output. XON/XOFF is off: 0x11 and 0x13 are data here (u-blox frames hold them),
// and a stray 0x13 would stop our output for good. Hardware flow control stays as it was.
void setRawFlags(termios& tio) {
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL |
                   IXON | IXOFF | IXANY);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CREAD | CLOCAL;
  tio.c_cc[VMIN] = 1;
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
  // close() would wait (up to 30 s with flow control held) for what the driver still holds.
  tcflush(fd_, TCOFLUSH);
  ioctl(fd_, TIOCNXCL);
  close(fd_);
}

bool SerialDevice::fail(const char* call) const {
  lastError_ = reason(call);
  return false;
}

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = reason("open");
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = reason("flock (another program holds the port)");
    close(fd);
    return nullptr;
  }
  // No terminal, no line settings: reading them fails next, as it should.
  if (isatty(fd) && ioctl(fd, TIOCEXCL) != 0) {
    error = reason("exclusive use");
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SerialDevice>(new SerialDevice(fd, path, isPseudoTerminal(fd)));
}

bool SerialDevice::getLine(LineConfig& config) const {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return fail("tcgetattr");
  const speed_t code = cfgetospeed(&tio);
  int rate = rateOfCode(code);
  if (rate == 0 && !readCustomBaud(fd_, rate)) return fail("ioctl TCGETS2");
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
    config.parity = Parity::None;
  } else if (tio.c_cflag & CMSPAR) {
    config.parity = (tio.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
  } else {
    config.parity = (tio.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
  }
  config.stopBits = (tio.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
  return true;
}

bool SerialDevice::setLine(const LineConfig& config) {
  if (config.baudRate <= 0) {
    lastError_ = "a rate of " + std::to_string(config.baudRate) + " bit/s is no rate";
    return false;
  }
  // At 5 data bits the two-stop-bit setting gives 1.5; beside more data bits Linux has none.
  if (config.stopBits == StopBits::OneAndHalf && config.byteSize != 5) {
    lastError_ = "1.5 stop bits exist only with 5 data bits";
    return false;
  }
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return fail("tcgetattr");
  setRawFlags(tio);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  tio.c_cflag |= sizeFlag(config.byteSize);
  switch (config.parity) {
    case Parity::Odd:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      tio.c_cflag |= PARENB;
      break;
    case Parity::Mark:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    case Parity::None:
      break;
  }
  const bool twoStopBitSetting = config.stopBits != StopBits::One;
  if (twoStopBitSetting) tio.c_cflag |= CSTOPB;
  speed_t code = B0;
  const bool standard = standardCodeOf(config.baudRate, code);
  if (standard && (cfsetispeed(&tio, code) != 0 || cfsetospeed(&tio, code) != 0)) {
    return fail("cfsetspeed");
  }
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return fail("tcsetattr");
  if (!standard && !setCustomBaud(fd_, config.baudRate)) return fail("ioctl TCSETS2");

  // tcsetattr succeeds when any part was taken: read back to see what the driver kept. Some
  // USB drivers store the rate they achieved rather than the one asked for.
  LineConfig applied;
  if (!getLine(applied)) return false;
  if (!withinTolerance(applied.baudRate, config.baudRate)) {
    lastError_ = "the driver set " + std::to_string(applied.baudRate) + " bit/s for " +
                 std::to_string(config.baudRate) + " bit/s (more than 2 % off)";
    return false;
  }
  bool kept = (applied.stopBits != StopBits::One) == twoStopBitSetting;
  if (!pseudoTerminal_) {  // data bits and parity cannot be read back on a pseudo-terminal
    const int wantedSize = (config.byteSize >= 5 && config.byteSize <= 8) ? config.byteSize : 8;
    kept = kept && applied.byteSize == wantedSize && applied.parity == config.parity;
  }
  if (!kept) lastError_ = "the driver did not keep the data bits, parity or stop bits";
  return kept;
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
    }
    if ((entry.revents & POLLHUP) && hangUpIsQuiet()) {
      // Nobody on the other side yet: quiet until the deadline, then look again.
      std::this_thread::sleep_until(deadline);
      break;
    }
    return got > 0 ? got : -1;  // end of file, an error or a hang-up: the device is gone
  }
  return got;
}

bool SerialDevice::write(const char* data, int count, int& written, const StopRequested& stop) {
  written = 0;
  if (nobodyListens()) {
    written = count;  // a wire with nobody on it loses what is sent
    return true;
  }
  auto lastProgress = Clock::now();
  auto lastTaken = lastProgress;
  while (written < count) {
    const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      lastProgress = lastTaken = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return fail("write");
    if (stop && stop()) {
      tcflush(fd_, TCOFLUSH);  // Stop means no further bytes
      lastError_ = "stopped";
      return false;
    }
    if (stallLimit_.count() > 0 && Clock::now() - lastTaken >= stallLimit_) {
      lastError_ =
          "write: the device took no byte for " + std::to_string(stallLimit_.count()) + " ms";
      return false;
    }
    if (Clock::now() - lastProgress >= kUndeliveredGrace && dropUndelivered()) {
      lastProgress = lastTaken = Clock::now();
      continue;
    }
    pollfd entry{fd_, POLLOUT, 0};
    if (poll(&entry, 1, kWriteSliceMs) < 0 && errno != EINTR) return fail("poll");
    if (entry.revents & POLLNVAL) return fail("poll");
    if (entry.revents & POLLERR) {
      lastError_ = "write: the device reported an error";
      return false;
    }
  }
  return true;
}

int SerialDevice::undeliveredCount() const {
  int waiting = 0;
  return ioctl(fd_, TIOCOUTQ, &waiting) == 0 ? waiting : -1;
}

bool SerialDevice::waitUntilSent(std::chrono::milliseconds limit, const StopRequested& stop) const {
  // tcdrain() would do, but cannot be cut short by Stop: poll the queue, then the transmitter.
  const auto deadline = Clock::now() + limit;
  while (true) {
    const int queued = undeliveredCount();
    if (queued < 0) return fail("ioctl TIOCOUTQ");
    int lineStatus = 0;
    const bool transmitterEmpty = ioctl(fd_, TIOCSERGETLSR, &lineStatus) != 0 ||
                                  (lineStatus & TIOCSER_TEMT) != 0;  // unknown: take it as empty
    if (queued == 0 && transmitterEmpty) return true;
    if ((stop && stop()) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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
