/*
 * Turns the text of a port name into a PortName, back into text, and into an open device. The
 * table kPortForms ties these together: each row holds a prefix, the syntax and note for messages,
 * a network kind and the function that opens the port. parsePortName chooses by prefix, while
 * PortName::form finds the row again from the stored fields, and openNamedPort calls its function.
 * ComPortMap keeps four such names and reads new ones through the same parser.
 */
#include "link/port_name.h"

#include <algorithm>
#include <charconv>

#include "platform/mqtt_port.h"
#include "platform/serial_device.h"
#include "platform/tcp_client_port.h"
#include "platform/tcp_server_port.h"
#include "platform/udp_listen_port.h"
#include "platform/udp_port.h"
#include "platform/virtual_port.h"

namespace {
// The loopback address: unless another one is given, a listening port can be reached from this
// machine only.
constexpr std::string_view kDefaultListenAddress = "127.0.0.1";

// The openers share one signature so that the table can hold them as function pointers.
std::unique_ptr<PortDevice> openDevice(const PortName& name, std::string& error) {
  return SerialDevice::open(name.path, error);
}
std::unique_ptr<PortDevice> openVirtual(const PortName& name, std::string& error) {
  return VirtualPort::create(name.path, error);
}
std::unique_ptr<PortDevice> openMqtt(const PortName& name, std::string& error) {
  return MqttPort::open(name.network.url, error);
}
// Makes one opener for each port class whose open takes the network part of the name.
template <typename Port>
std::unique_ptr<PortDevice> openNetwork(const PortName& name, std::string& error) {
  return Port::open(name.network, error);
}

// The first three rows are picked by index below, so new rows go after them. The order of the
// network rows does not matter, since no prefix is the start of another: "tcp-server:" does not
// begin with "tcp:". Each network kind may have one row only, as PortName::form takes the first
// match.
constexpr PortForm kPortForms[] = {
    {"", "a device path", "/dev/ttyUSB0", true, NetworkKind::None, &openDevice},
    {"pty", "pty", "a virtual port", true, NetworkKind::None, &openVirtual},
    {"pty:", "pty:PATH", "a virtual port with a symbolic link at PATH to its far end", true,
     NetworkKind::None, &openVirtual},
    {"tcp-server:", "tcp-server:[ADDR:]PORT",
     "listens on 127.0.0.1 unless ADDR is given; PORT 0 picks a free one", false,
     NetworkKind::TcpServer, &openNetwork<TcpServerPort>},
    {"tcp:", "tcp:HOST:PORT", "", false, NetworkKind::TcpClient, &openNetwork<TcpClientPort>},
    {"udp:", "udp:HOST:PORT", "sends", false, NetworkKind::UdpSender, &openNetwork<UdpPort>},
    {"udp-listen:", "udp-listen:[ADDR:]PORT", "", false, NetworkKind::UdpListener,
     &openNetwork<UdpListenPort>},
    {"mqtt://", "mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC_FILTER",
     "receives the messages of the topics, as in mqtt://127.0.0.1/ezerozade/+/nmea", false,
     NetworkKind::Mqtt, &openMqtt},
};
const PortForm& kDeviceForm = kPortForms[0];
const PortForm& kVirtualForm = kPortForms[1];
const PortForm& kVirtualWithLinkForm = kPortForms[2];

// ADDR may be left out (127.0.0.1), and PORT 0 asks for any free port.
bool listens(const PortForm& form) {
  return form.kind == NetworkKind::TcpServer || form.kind == NetworkKind::UdpListener;
}

const PortForm* networkFormOf(std::string_view text) {
  for (const auto& form : kPortForms) {
    // The test of the kind is needed because the device row has an empty prefix, which each text
    // starts with. A null result means a device path or a virtual port.
    if (form.kind != NetworkKind::None && text.starts_with(form.prefix)) return &form;
  }
  return nullptr;
}

// "[ADDR:]PORT" or "HOST:PORT"; an IPv6 address goes in brackets.
bool parseEndpoint(const PortForm& form, std::string_view rest, NetworkEndpoint& endpoint,
                   std::string& error) {
  // Without a colon the whole rest is the port: "10110" leaves host empty, which listening forms
  // accept.
  std::string_view host;
  std::string_view port = rest;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    // npos is tested first because npos + 1 wraps to 0. For "[::1]:10110" close is 4, so the host
    // is "::1" and the port starts at index 6.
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
      std::string(form.prefix) + (listens(form) ? "10110" : "127.0.0.1:10110");
  if (host.empty() && !listens(form)) {
    error = "give HOST:PORT, as in " + example;
    return false;
  }
  int number = -1;
  // from_chars stops at the first character that is no digit, so "10110x" is caught by comparing
  // end with the end of the text. A number too large for int is caught by failure, and "-1" by the
  // lower limit.
  const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), number);
  const int lowest = listens(form) ? 0 : 1;
  if (port.empty() || failure != std::errc() || end != port.data() + port.size() ||
      number < lowest || number > 65535) {
    error = "\"" + std::string(port) + "\" is no port number (" + std::to_string(lowest) +
            " to 65535" + (listens(form) ? ", 0 for any free one" : "") + "), as in " + example;
    return false;
  }
  // endpoint is written only after both parts have passed, and its other members keep their
  // values.
  endpoint.kind = form.kind;
  endpoint.host = host.empty() ? std::string(kDefaultListenAddress) : std::string(host);
  endpoint.port = number;
  return true;
}

// The whole URL is kept: the port opens by it; host and port are there for the notices.
bool parseMqttName(std::string_view text, PortName& name, std::string& error) {
  MqttAddress address;
  if (!parseMqttUrl(text, address, error)) return false;
  // Without a topic filter there would be nothing to subscribe to, so a bare broker URL is
  // refused.
  if (address.topic.empty()) {
    error = std::string(text) + ": name the topic filter after the broker, as in " +
            std::string(text) + "/ezerozade/+/nmea";
    return false;
  }
  PortName parsed;
  parsed.network.kind = NetworkKind::Mqtt;
  parsed.network.host = address.host;
  parsed.network.port = address.port;
  parsed.network.url = std::string(text);
  name = std::move(parsed);
  return true;
}

}  // namespace

std::span<const PortForm> portForms() {
  return kPortForms;
}

const PortForm& PortName::form() const {
  // The result of find_if is used without a test for the end, so each network kind a PortName can
  // hold must have a row in the table.
  if (isNetwork())
    return *std::find_if(std::begin(kPortForms), std::end(kPortForms),
                         [this](const PortForm& form) { return form.kind == network.kind; });
  if (!virtualPort) return kDeviceForm;
  return path.empty() ? kVirtualForm : kVirtualWithLinkForm;
}

std::string PortName::text() const {
  if (network.kind == NetworkKind::Mqtt) return network.url;
  if (isNetwork()) return std::string(form().prefix) + hostPortText(network.host, network.port);
  if (!virtualPort) return path;
  // A virtual port without a link has an empty path and gives "pty"; one with a link gives "pty:"
  // and its path, so parsePortName reads both back.
  return std::string(form().prefix) + path;
}

std::string portFormsText(bool withNotes) {
  std::string text;
  const std::size_t count = std::size(kPortForms);
  for (std::size_t i = 0; i < count; ++i) {
    // Commas separate the forms and " or " stands before the last: "A, B or C".
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += kPortForms[i].syntax;
    if (withNotes && !kPortForms[i].help.empty()) {
      text += " (" + std::string(kPortForms[i].help) + ")";
    }
  }
  return text;
}

// Tries the network prefixes, then exactly "pty", then "pty:", and takes what is left as a device
// path. name is changed only on success.
bool parsePortName(std::string_view text, PortName& name, std::string& error) {
  if (text.empty()) {
    error = "a port must be " + portFormsText(false);
    return false;
  }
  if (const PortForm* form = networkFormOf(text)) {
    // Parsing goes into a fresh PortName, so a refused endpoint cannot leave name half filled.
    PortName parsed;
    if (form->kind == NetworkKind::Mqtt) return parseMqttName(text, name, error);
    if (!parseEndpoint(*form, text.substr(form->prefix.size()), parsed.network, error)) {
      error = std::string(text) + ": " + error;
      return false;
    }
    name = std::move(parsed);
    return true;
  }
  // A comparison of the whole text: "ptyX" is not a virtual port and ends up as a device path.
  if (text == kVirtualForm.prefix) {
    name = PortName{true, "", {}};
    return true;
  }
  if (text.starts_with(kVirtualWithLinkForm.prefix)) {
    const std::string_view link = text.substr(kVirtualWithLinkForm.prefix.size());
    if (link.empty()) {
      error = "pty: needs the path of the link to make, as in pty:/tmp/gps";
      return false;
    }
    name = PortName{true, std::string(link), {}};
    return true;
  }
  // The path is not checked here; whether it can be opened shows in openNamedPort.
  name = PortName{false, std::string(text), {}};
  return true;
}

std::unique_ptr<PortDevice> openNamedPort(const PortName& name, std::string& error) {
  return name.form().open(name, error);
}

void ComPortMap::setMaxClients(int count) {
  // The count is stored in all four names, whatever their form, so it is in place when set later
  // changes one to a network port.
  for (auto& port : ports_) port.network.maxClients = count;
}

// COM1 starts as a virtual port without a link, the others as serial devices. windowUsage spells
// out the same defaults, so change both together.
ComPortMap::ComPortMap()
    : ports_{PortName{true, "", {}}, PortName{false, "/dev/ttyS1", {}},
             PortName{false, "/dev/ttyS2", {}}, PortName{false, "/dev/ttyS3", {}}} {}

bool ComPortMap::set(int comNumber, std::string_view text, std::string& error) {
  // The range is tested before comNumber - 1 is used as an index.
  if (comNumber < 1 || comNumber > 4) {
    error = "there are only COM1 to COM4";
    return false;
  }
  PortName name;
  if (!parsePortName(text, name, error)) {
    error = "--com" + std::to_string(comNumber) + ": " + error;
    return false;
  }
  // A freshly parsed name carries the default client count. Without this line, setting a port
  // after setMaxClients would undo that call for it.
  name.network.maxClients = ports_[comNumber - 1].network.maxClients;
  ports_[comNumber - 1] = std::move(name);
  return true;
}
