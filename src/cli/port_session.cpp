#include "cli/port_session.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>

#include "receive/receive_log.h"
#include "serial/port_record.h"

namespace {

// The parity names the command takes, in the order of the window's list.
const std::pair<std::string, int> kParityNames[] = {
    {"even", 0}, {"mark", 1}, {"none", 2}, {"odd", 3}, {"space", 4}};

template <std::size_t N>
std::vector<std::string> itemsOf(const std::array<std::string_view, N>& items) {
  return {items.begin(), items.end()};
}

template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& items, const std::string& value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (items[i] == value) return static_cast<int>(i);
  }
  return -1;
}

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);  // ends the waiter when the command is done
  return set;
}

}  // namespace

void PortOptions::addTo(CLI::App& command) {
  command
      .add_option("--port", port,
                  "The port: a device path, pty (a virtual port), pty:PATH, tcp-server:[ADDR:]PORT "
                  "(listens on 127.0.0.1 unless ADDR is given; PORT 0 picks a free one), "
                  "tcp:HOST:PORT, udp:HOST:PORT or udp-listen:[ADDR:]PORT")
      ->check([](const std::string& value) {
        PortName name;
        std::string error;
        return parsePortName(value, name, error) ? std::string() : error;
      })
      ->capture_default_str();
  command.add_option("--baud", baud, "Rate in bits per second")
      ->check(CLI::IsMember(itemsOf(kBaudItems)))
      ->capture_default_str();
  command.add_option("--data-bits", dataBits, "Data bits")
      ->check(CLI::IsMember(itemsOf(kDataBitsItems)))
      ->capture_default_str();
  std::vector<std::string> parities;
  for (const auto& [name, index] : kParityNames) parities.push_back(name);
  command.add_option("--parity", parity, "Parity")
      ->check(CLI::IsMember(parities))
      ->capture_default_str();
  command.add_option("--stop-bits", stopBits, "Stop bits")
      ->check(CLI::IsMember(itemsOf(kStopBitsItems)))
      ->capture_default_str();
  command
      .add_option("--max-clients", maxClients,
                  "Clients a tcp-server port takes at once; one more is refused with a notice")
      ->check(CLI::Range(1, kMostClients))
      ->capture_default_str();
  command.parse_complete_callback([this, &command] {
    PortName name;
    std::string error;
    if (!parsePortName(port, name, error) || !name.isNetwork()) return;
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
  settings.baudIndex = indexOf(kBaudItems, baud);
  settings.dataBitsIndex = indexOf(kDataBitsItems, dataBits);
  settings.stopBitsIndex = indexOf(kStopBitsItems, stopBits);
  for (const auto& [name, index] : kParityNames) {
    if (name == parity) settings.parityIndex = index;
  }
  return settings;
}

void PrintingTarget::post(int, std::string text, ReceiveTextKind kind, bool) {
  std::lock_guard lock(mutex_);
  const bool toOutput = kind == ReceiveTextKind::Received ||
                        (kind == ReceiveTextKind::Decoded && showDecoded) ||
                        (kind == ReceiveTextKind::Echoed && showEchoed);
  std::FILE* stream = kind == ReceiveTextKind::Notice ? stderr : (toOutput ? stdout : nullptr);
  if (stream != nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
  // The window logs every text it shows; an echo only when Echo is ticked.
  if (!logPath.empty() && (kind != ReceiveTextKind::Echoed || showEchoed)) {
    appendToLog(logPath, text);
  }
}

void PrintingTarget::senderEnded() {
  stop();
}

void PrintingTarget::stop() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_all();
}

void PrintingTarget::waitForEnd() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_; });
}

SignalStop::SignalStop(std::function<void()> onSignal) {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  waiter_ = std::thread([this, set, onSignal = std::move(onSignal)] {
    int signal = 0;
    while (sigwait(&set, &signal) == 0 && signal != SIGUSR1) {
      signalled_ = true;
      onSignal();
    }
  });
}

SignalStop::~SignalStop() {
  pthread_kill(waiter_.native_handle(), SIGUSR1);
  waiter_.join();
}

int connectOrReport(SerialLink& link, const PortOptions& options) {
  const SerialSettings settings = options.settings();
  const int code = link.connect(0, &settings);
  if (code != 0) {
    std::cerr << portErrorMessage(code) << "\n";
    if (link.portRecord() != nullptr && !link.portRecord()->lastError.empty()) {
      std::cerr << options.port << ": " << link.portRecord()->lastError << "\n";
    }
  }
  return code;
}
