#pragma once
// Ports by name: what a COM name or --port stands for on this machine. Every form a name takes
// is one row of the PortForm table: a device path, pty (a pseudo-terminal made at Connect),
// pty:PATH (the same with a symbolic link to its far end) and the network endpoints. The
// parser, the help texts and the open all read that table.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/network_endpoint.h"

class PortDevice;
struct PortName;

struct PortForm {
  std::string_view prefix;  // what a name of this form starts with ("pty" is the whole name)
  std::string_view syntax;  // as the help texts write the form
  std::string_view help;    // what the help adds in brackets; may be empty
  bool hasLineSettings;     // a network port has no rate, parity or stop bits
  NetworkKind kind;         // None but for the network forms
  std::unique_ptr<PortDevice> (*open)(const PortName& name, std::string& error);
};

// Every form, in the order the help lists them; the device path (the form of any other name)
// comes first.
std::span<const PortForm> portForms();

struct PortName {
  bool virtualPort = false;
  std::string path;         // the device, or the link to make for a virtual port (may be empty)
  NetworkEndpoint network;  // kind None unless it is a network port

  std::string text() const;  // written back in the option form
  bool isNetwork() const { return network.kind != NetworkKind::None; }
  const PortForm& form() const;
};

// The forms as a list, "a device path, pty, ... or udp-listen:[ADDR:]PORT"; with notes, each
// form's help follows it in brackets.
std::string portFormsText(bool withNotes);

// False (with a message in error) for an empty text, an empty link path, or a network form
// without its host or with a port outside 1 to 65535 (0 is allowed where we listen).
bool parsePortName(std::string_view text, PortName& name, std::string& error);

// Opens the device, creates the virtual port or opens the network endpoint. Null on failure,
// with the reason in error.
std::unique_ptr<PortDevice> openNamedPort(const PortName& name, std::string& error);

inline constexpr int kMostClients = 1000;

// COM1 to COM4. Defaults: COM1 a virtual port, COM2 to COM4 /dev/ttyS1 to /dev/ttyS3.
class ComPortMap {
 public:
  ComPortMap();

  // comNumber 1 to 4.
  bool set(int comNumber, std::string_view text, std::string& error);
  // portIndex 0 to 3.
  const PortName& at(int portIndex) const { return ports_.at(portIndex); }

  // How many clients a tcp-server port takes at once (1 to kMostClients).
  void setMaxClients(int count);
  int maxClients() const { return ports_[0].network.maxClients; }

 private:
  std::array<PortName, 4> ports_;
};
