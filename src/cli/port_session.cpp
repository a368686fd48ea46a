/*
 * Gives the command-line commands their port, their output and their way to end. PortOptions turns
 * checked words into a port map and serial settings, with which connectOrReport() opens the link.
 * PrintingTarget takes text from other threads, filters it and writes it to standard output,
 * standard error and the log under outputMutex_, while stop() and waitForEnd() meet under
 * stateMutex_. SignalStop must be built before the threads that are to inherit its signal mask;
 * its waiter thread turns a signal into a call of onSignal and remembers it for exitStatus().
 */
#include "cli/port_session.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "cli/shared_options.h"
#include "link/port_record.h"
#include "receive/receive_log.h"

namespace {

// A write to standard output waits in slices this long, looking for a stop between them.
constexpr int kOutputSliceMs = 50;
// No more than this per write once poll() said there is room: a pipe takes it without blocking.
constexpr std::size_t kOutputPiece = 4096;

// Gives 0 unless the whole text is one number that fits an int: "9600x" and "99999999999" both
// give 0. A minus sign passes, so the option's check asks for more than 0.
int rateOf(const std::string& text) {
  int rate = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  return error == std::errc() && end == text.data() + text.size() ? rate : 0;
}

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&set, signal);
  sigaddset(&set, SIGUSR1);  // ends the waiter when the command is done
  return set;
}

}  // namespace

void PortOptions::addTo(CLI::App& command) {
  command.add_option("--port", port, "The port: " + portFormsText(true))
      ->check(portNameCheck())
      ->capture_default_str();
  command
      .add_option("--baud", baud,
                  "Rate in bits per second: the window's rates, any standard rate up to 921600 "
                  "(230400, 460800, 921600), or any other the device keeps within 2 % (else "
                  "\"Error : Setting COMM State!\", exit 1)")
      ->check([](const std::string& value) {
        return rateOf(value) > 0 ? std::string() : "a rate is a positive whole number";
      })
      ->capture_default_str();
  command.add_option("--data-bits", dataBits, "Data bits")
      ->check(CLI::IsMember(wordsOf<int>(kDataBits)))
      ->capture_default_str();
  command.add_option("--parity", parity, "Parity")
      ->check(CLI::IsMember(wordsOf<Parity>(kParities)))
      ->capture_default_str();
  command.add_option("--stop-bits", stopBits, "Stop bits (1.5 only with 5 data bits)")
      ->check(CLI::IsMember(wordsOf<StopBits>(kStopBits)))
      ->capture_default_str();
  addMaxClientsOption(command, maxClients);
  // Waits for the end of the parse, since --port may come after the line options it rules out.
  command.parse_complete_callback([this, &command] {
    PortName name;
    std::string error;
    if (!parsePortName(port, name, error) || name.form().hasLineSettings) return;
    for (const char* option : {"--baud", "--data-bits", "--parity", "--stop-bits"}) {
      if (command.count(option) > 0) {
        throw CLI::ValidationError(option, std::string("line settings do not apply to the network "
                                                       "port ") +
                                               port);
      }
    }
  });
}

ComPortMap PortOptions::comMap() const {
  ComPortMap map;
  std::string error;
  map.setMaxClients(maxClients);
  map.set(1, port, error);  // checked when parsed
  return map;
}

SerialSettings PortOptions::settings() const {
  SerialSettings settings;
  settings.baudIndex = indexOfWord<int>(kBaudRates, baud);
  // A rate outside the table leaves the index negative and travels as a number instead.
  if (settings.baudIndex < 0) settings.rate = rateOf(baud);
  settings.dataBitsIndex = indexOfWord<int>(kDataBits, dataBits);
  settings.stopBitsIndex = indexOfWord<StopBits>(kStopBits, stopBits);
  settings.parityIndex = indexOfWord<Parity>(kParities, parity);
  return settings;
}

void PrintingTarget::write(int fd, std::string_view text) {
  // Once stopped, the rest of the text is dropped, so a reader that no longer reads cannot hold up
  // the end.
  while (!text.empty() && !stopping_) {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = poll(&entry, 1, kOutputSliceMs);
    if (ready < 0 && errno != EINTR) return;
    // Timed out or interrupted: back to the loop's test, which sees a stop within about 50 ms.
    if (ready <= 0) continue;
    const ssize_t n = ::write(fd, text.data(), std::min(text.size(), kOutputPiece));
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EPIPE) {
      // The SIGPIPE goes to the writing thread, where SignalStop's mask blocks it, and not to the
      // waiter; this flag is how exitStatus() learns of it.
      outputBroken_ = true;
      // Called with outputMutex_ held, so stop() must not take that lock.
      stop();
      return;
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

void PrintingTarget::post(int, std::string text, ReceiveTextKind kind, bool) {
  print(text, kind, true);
}

void PrintingTarget::postAbout(int, std::string text, ReceiveTextKind kind,
                               std::string_view sentence) {
  print(text, kind, filter.matches(sentence));
}

// Text arrives in pieces that need not end with a line. After "$GPGGA,1" nothing is returned; "2",
// LF, "$GP" then completes the line "$GPGGA,12", which is tested as a whole, and "$GP" waits for
// the next call.
std::string PrintingTarget::filteredLines(std::string_view text) {
  std::string shown;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    unfinishedLine_.append(text.substr(0, end + 1));
    text.remove_prefix(end + 1);
    if (filter.matches(unfinishedLine_)) shown += unfinishedLine_;
    unfinishedLine_.clear();
  }
  unfinishedLine_.append(text);
  return shown;
}

void PrintingTarget::print(const std::string& text, ReceiveTextKind kind, bool shown) {
  std::lock_guard lock(outputMutex_);
  const bool toOutput = (kind == ReceiveTextKind::Received && showReceived) ||
                        (kind == ReceiveTextKind::Decoded && showDecoded) ||
                        kind == ReceiveTextKind::Refused ||
                        (kind == ReceiveTextKind::Echoed && showEchoed);
  if (kind == ReceiveTextKind::Notice) {
    write(STDERR_FILENO, text);
  } else if (toOutput && kind == ReceiveTextKind::Received && !filter.showsEverything()) {
    write(STDOUT_FILENO, filteredLines(text));
  } else if (toOutput && shown) {
    write(STDOUT_FILENO, text);
  }
  if (!logPath.empty() && stampLog) {
    // A stamped log holds received text alone, so other kinds leave here without a trace in it.
    if (kind != ReceiveTextKind::Received) return;
    if (!stampedLog_) stampedLog_ = std::make_unique<StampedLog>(logPath);
    stampedLog_->append(
        text, std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
    return;
  }
  // The window logs every text it shows; an echo only when Echo is ticked.
  if (!logPath.empty() && kind == ReceiveTextKind::Received) {
    // The converter keeps state between pieces; finishLog() fetches what it still holds.
    appendLogBytes(logPath, receivedLog_.convert(text));
  } else if (!logPath.empty() && (kind != ReceiveTextKind::Echoed || showEchoed)) {
    appendToLog(logPath, text);
  }
}

void PrintingTarget::report(const std::string& line, const std::string& logged) {
  std::lock_guard lock(outputMutex_);
  write(STDERR_FILENO, line + "\n");
  if (!logPath.empty() && !logged.empty()) appendToLog(logPath, logged);
}

void PrintingTarget::finishLog() {
  std::lock_guard lock(outputMutex_);
  if (logPath.empty()) return;
  if (stampedLog_) {
    stampedLog_->finish(
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  } else if (!stampLog) {
    const std::string rest = receivedLog_.finish();
    if (!rest.empty()) appendLogBytes(logPath, rest);
  }
}

void PrintingTarget::readFailed(const std::string& device) {
  // exchange() lets only the first caller through, so a failure seen twice gives one notice.
  if (!endOnReadFailure || readFailed_.exchange(true)) return;
  // Posted before stop(), after which write() would drop the notice.
  post(0, "Error : Reading " + device + " failed: the device hung up or was removed.\r\n",
       ReceiveTextKind::Notice, true);
  stop();
}

void PrintingTarget::stop() {
  {
    // The lock keeps the change from falling between the test and the sleep in waitForEnd().
    std::lock_guard lock(stateMutex_);
    done_ = true;
    stopping_ = true;
  }
  ended_.notify_all();
}

void PrintingTarget::waitForEnd() {
  std::unique_lock lock(stateMutex_);
  ended_.wait(lock, [this] { return done_; });
}

SignalStop::SignalStop(std::function<void()> onSignal) {
  const sigset_t set = stopSignals();
  // Blocked before the waiter starts, as sigwait() needs the signals blocked, and threads created
  // later inherit the mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  waiter_ = std::thread([this, set, onSignal = std::move(onSignal)] {
    int signal = 0;
    while (sigwait(&set, &signal) == 0) {
      if (signal == SIGUSR1) {
        if (finishing_) return;
        continue;  // a stray one: not ours
      }
      int none = 0;
      // Keeps the first signal: SIGTERM after Ctrl-C still ends in 130. onSignal runs for each
      // one, on an ordinary thread, so it may take locks but must bear repeats.
      signal_.compare_exchange_strong(none, signal);
      onSignal();
    }
  });
}

SignalStop::~SignalStop() {
  // Set first, or the waiter would take SIGUSR1 for a stray one and the join would never return.
  finishing_ = true;
  pthread_kill(waiter_.native_handle(), SIGUSR1);
  waiter_.join();
}

int SignalStop::exitStatus(int status, const PrintingTarget& target) const {
  // A signal comes first, then broken output, then the command's own status: SIGINT gives 128 + 2
  // = 130.
  if (signal_ != 0) return 128 + signal_;
  if (target.outputBroken()) return 128 + SIGPIPE;
  return status;
}

PortOpenError connectOrReport(SerialLink& link, const PortOptions& options,
                              PrintingTarget& target) {
  const SerialSettings settings = options.settings();
  const PortOpenError code = link.connect(0, &settings);
  if (code != PortOpenError::None) {
    // As the window's panel shows them: the fixed message, then the reason on a line of its own.
    target.report(portErrorMessage(code), portErrorMessage(code));
    if (link.portRecord() != nullptr && !link.portRecord()->lastError.empty()) {
      const std::string& reason = link.portRecord()->lastError;
      target.report(options.port + ": " + reason, "\r\n" + reason + "\r\n");
    }
  }
  return code;
}
