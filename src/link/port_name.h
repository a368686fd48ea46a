#pragma once
// What a COM name stands for on this machine: a device path, or a virtual port (a
// pseudo-terminal made at Connect), optionally with a symbolic link to its far end, or a network
// endpoint. Written "DEVICE", "pty", "pty:PATH", "tcp-server:[ADDR:]PORT", "tcp:HOST:PORT",
// "udp:HOST:PORT" or "udp-listen:[ADDR:]PORT".

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network_endpoint.h"

class PortDevice;

struct PortName {
  bool virtualPort = false;
  std::string path;         // the device, or the link to make for a virtual port (may be empty)
  NetworkEndpoint network;  // kind None unless it is a network port

  std::string text() const;  // written back in the option form
  bool isNetwork() const { return network.kind != NetworkKind::None; }
};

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

  // Takes every --com1 DEVICE ... --com4 DEVICE (or --comN=DEVICE) and --max-clients N out of
  // args and applies it. False with a message in error for a missing or bad value; args is then
  // unchanged.
  bool takeOptions(std::vector<std::string>& args, std::string& error);

 private:
  std::array<PortName, 4> ports_;
};

// Checks the text of a --max-clients value; false with a message in error.
bool parseMaxClients(std::string_view text, int& count, std::string& error);

// One line per option, for --help texts.
inline constexpr std::string_view kComOptionsHelp =
    "  --com1 DEVICE ... --com4 DEVICE   what COM1 to COM4 open: a device path (/dev/ttyUSB0),\n"
    "                                    pty (a virtual port), or pty:PATH (a virtual port with\n"
    "                                    a symbolic link at PATH to its far end).\n"
    "                                    Defaults: COM1 pty, COM2..COM4 /dev/ttyS1../dev/ttyS3\n"
    "                                    Network ports: tcp-server:[ADDR:]PORT (listens, on\n"
    "                                    127.0.0.1 unless ADDR is given), tcp:HOST:PORT,\n"
    "                                    udp:HOST:PORT (sends) or udp-listen:[ADDR:]PORT\n"
    "  --max-clients N                   clients a tcp-server port takes at once (default 16)\n";
