/*
 * Translates between the option text of a port and a PortName, opens the port it names, and keeps
 * the table behind COM1 to COM4. Command line values pass from takeOptions through set to
 * parsePortName, and a failure travels back as false with its message in error.
 */
#include "serial/port_name.h"

#include <algorithm>

#include "platform/serial_device.h"
#include "platform/virtual_port.h"

namespace {
constexpr std::string_view kVirtual = "pty";
constexpr std::string_view kVirtualWithLink = "pty:";
}  // namespace

std::string PortName::text() const {
  if (!virtualPort) return path;
  return path.empty() ? std::string(kVirtual) : std::string(kVirtualWithLink) + path;
}

bool parsePortName(std::string_view text, PortName& name, std::string& error) {
  if (text.empty()) {
    error = "a port must be a device path, pty or pty:PATH";
    return false;
  }
  if (text == kVirtual) {
    name = PortName{true, ""};
    return true;
  }
  // Only the exact "pty" and the prefix "pty:" mean a virtual port; other text, such as "ptyX",
  // falls through to a device path.
  if (text.starts_with(kVirtualWithLink)) {
    const std::string_view link = text.substr(kVirtualWithLink.size());
    if (link.empty()) {
      error = "pty: needs the path of the link to make, as in pty:/tmp/gps";
      return false;
    }
    name = PortName{true, std::string(link)};
    return true;
  }
  name = PortName{false, std::string(text)};
  return true;
}

std::unique_ptr<SerialDevice> openNamedPort(const PortName& name, std::string& error) {
  if (name.virtualPort) return VirtualPort::create(name.path, error);
  return SerialDevice::open(name.path, error);
}

ComPortMap::ComPortMap()
    : ports_{PortName{true, ""}, PortName{false, "/dev/ttyS1"}, PortName{false, "/dev/ttyS2"},
             PortName{false, "/dev/ttyS3"}} {}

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
  // Reached only after a successful parse, so a bad value leaves the old port in place. COM1 is
  // index 0.
  ports_[comNumber - 1] = std::move(name);
  return true;
}

bool ComPortMap::takeOptions(std::vector<std::string>& args, std::string& error) {
  // Options are applied to a copy and the other arguments gathered in rest. Both replace the
  // originals only at the end, so an error halfway changes neither the map nor args.
  ComPortMap updated = *this;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    int comNumber = 0;
    std::string value;
    bool found = false;
    for (int n = 1; n <= 4 && !found; ++n) {
      const std::string name = "--com" + std::to_string(n);
      if (arg == name) {
        if (i + 1 >= args.size()) {
          error = name + " needs a device: a path, pty or pty:PATH";
          return false;
        }
        comNumber = n;
        // Steps past the value so that the outer loop does not see it as an argument of its own.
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
    // When an option is repeated, the last one wins. "--com1=" passes an empty value, which
    // parsePortName refuses.
    if (!updated.set(comNumber, value, error)) return false;
  }
  *this = std::move(updated);
  args = std::move(rest);
  return true;
}
