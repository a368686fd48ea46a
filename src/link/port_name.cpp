#include "link/port_name.h"

#include <algorithm>
#include <charconv>

#include "platform/serial_device.h"
#include "platform/tcp_client_port.h"
#include "platform/tcp_server_port.h"
#include "platform/udp_listen_port.h"
#include "platform/udp_port.h"
#include "platform/virtual_port.h"

namespace {
constexpr std::string_view kVirtual = "pty";
constexpr std::string_view kVirtualWithLink = "pty:";

struct NetworkForm {
  std::string_view prefix;
  NetworkKind kind;
  bool listens;  // ADDR may be left out (127.0.0.1), and PORT 0 asks for any free port
};
constexpr NetworkForm kNetworkForms[] = {
    {"tcp-server:", NetworkKind::TcpServer, true},
    {"tcp:", NetworkKind::TcpClient, false},
    {"udp:", NetworkKind::UdpSender, false},
    {"udp-listen:", NetworkKind::UdpListener, true},
};
constexpr std::string_view kDefaultListenAddress = "127.0.0.1";

const NetworkForm* networkFormOf(std::string_view text) {
  for (const auto& form : kNetworkForms) {
    if (text.starts_with(form.prefix)) return &form;
  }
  return nullptr;
}

const NetworkForm& networkFormOf(NetworkKind kind) {
  return *std::find_if(std::begin(kNetworkForms), std::end(kNetworkForms),
                       [kind](const NetworkForm& form) { return form.kind == kind; });
}

// "[ADDR:]PORT" or "HOST:PORT"; an IPv6 address goes in brackets.
bool parseEndpoint(const NetworkForm& form, std::string_view rest, NetworkEndpoint& endpoint,
                   std::string& error) {
  std::string_view host;
  std::string_view port = rest;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") {
      error = "an IPv6 address goes in brackets before the port, as in [::1]:10110";
      return false;
    }
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 2);
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  const std::string example =
      std::string(form.prefix) + (form.listens ? "10110" : "127.0.0.1:10110");
  if (host.empty() && !form.listens) {
    error = "give HOST:PORT, as in " + example;
    return false;
  }
  int number = -1;
  const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), number);
  const int lowest = form.listens ? 0 : 1;
  if (port.empty() || failure != std::errc() || end != port.data() + port.size() ||
      number < lowest || number > 65535) {
    error = "\"" + std::string(port) + "\" is no port number (" + std::to_string(lowest) +
            " to 65535" + (form.listens ? ", 0 for any free one" : "") + "), as in " + example;
    return false;
  }
  endpoint.kind = form.kind;
  endpoint.host = host.empty() ? std::string(kDefaultListenAddress) : std::string(host);
  endpoint.port = number;
  return true;
}

}  // namespace

std::string PortName::text() const {
  if (isNetwork()) {
    return std::string(networkFormOf(network.kind).prefix) +
           hostPortText(network.host, network.port);
  }
  if (!virtualPort) return path;
  return path.empty() ? std::string(kVirtual) : std::string(kVirtualWithLink) + path;
}

bool parsePortName(std::string_view text, PortName& name, std::string& error) {
  if (text.empty()) {
    error =
        "a port must be a device path, pty, pty:PATH, tcp-server:[ADDR:]PORT, tcp:HOST:PORT, "
        "udp:HOST:PORT or udp-listen:[ADDR:]PORT";
    return false;
  }
  if (const NetworkForm* form = networkFormOf(text)) {
    PortName parsed;
    if (!parseEndpoint(*form, text.substr(form->prefix.size()), parsed.network, error)) {
      error = std::string(text) + ": " + error;
      return false;
    }
    name = std::move(parsed);
    return true;
  }
  if (text == kVirtual) {
    name = PortName{true, "", {}};
    return true;
  }
  if (text.starts_with(kVirtualWithLink)) {
    const std::string_view link = text.substr(kVirtualWithLink.size());
    if (link.empty()) {
      error = "pty: needs the path of the link to make, as in pty:/tmp/gps";
      return false;
    }
    name = PortName{true, std::string(link), {}};
    return true;
  }
  name = PortName{false, std::string(text), {}};
  return true;
}

std::unique_ptr<PortDevice> openNamedPort(const PortName& name, std::string& error) {
  switch (name.network.kind) {
    case NetworkKind::TcpServer:
      return TcpServerPort::open(name.network, error);
    case NetworkKind::TcpClient:
      return TcpClientPort::open(name.network, error);
    case NetworkKind::UdpSender:
      return UdpPort::open(name.network, error);
    case NetworkKind::UdpListener:
      return UdpListenPort::open(name.network, error);
    case NetworkKind::None:
      break;
  }
  if (name.virtualPort) return VirtualPort::create(name.path, error);
  return SerialDevice::open(name.path, error);
}

bool parseMaxClients(std::string_view text, int& count, std::string& error) {
  int number = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size() || number < 1 ||
      number > kMostClients) {
    error = "--max-clients takes a number from 1 to " + std::to_string(kMostClients) + ", not \"" +
            std::string(text) + "\"";
    return false;
  }
  count = number;
  return true;
}

void ComPortMap::setMaxClients(int count) {
  for (auto& port : ports_) port.network.maxClients = count;
}

ComPortMap::ComPortMap()
    : ports_{PortName{true, "", {}}, PortName{false, "/dev/ttyS1", {}},
             PortName{false, "/dev/ttyS2", {}}, PortName{false, "/dev/ttyS3", {}}} {}

bool ComPortMap::set(int comNumber, std::string_view text, std::string& error) {
  if (comNumber < 1 || comNumber > 4) {
    error = "there are only COM1 to COM4";
    return false;
  }
  PortName name;
  if (!parsePortName(text, name, error)) {
    error = "--com" + std::to_string(comNumber) + ": " + error;
    return false;
  }
  name.network.maxClients = ports_[comNumber - 1].network.maxClients;
  ports_[comNumber - 1] = std::move(name);
  return true;
}

bool ComPortMap::takeOptions(std::vector<std::string>& args, std::string& error) {
  ComPortMap updated = *this;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--max-clients" || arg.starts_with("--max-clients=")) {
      const bool separate = arg == "--max-clients";
      if (separate && i + 1 >= args.size()) {
        error = "--max-clients needs a number";
        return false;
      }
      int count = 0;
      if (!parseMaxClients(separate ? args[++i] : arg.substr(arg.find('=') + 1), count, error)) {
        return false;
      }
      updated.setMaxClients(count);
      continue;
    }
    int comNumber = 0;
    std::string value;
    bool found = false;
    for (int n = 1; n <= 4 && !found; ++n) {
      const std::string name = "--com" + std::to_string(n);
      if (arg == name) {
        if (i + 1 >= args.size()) {
          error = name + " needs a device: a path, pty, pty:PATH or a network port";
          return false;
        }
        comNumber = n;
        value = args[++i];
        found = true;
      } else if (arg.starts_with(name + "=")) {
        comNumber = n;
        value = arg.substr(name.size() + 1);
        found = true;
      }
    }
    if (!found) {
      rest.push_back(arg);
      continue;
    }
    if (!updated.set(comNumber, value, error)) return false;
  }
  *this = std::move(updated);
  args = std::move(rest);
  return true;
}
