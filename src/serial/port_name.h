#pragma once
// What a COM name stands for on this machine: a device path, or a virtual port (a
// pseudo-terminal made at Connect), optionally with a symbolic link to its far end.
// Written "DEVICE", "pty" or "pty:PATH".

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SerialDevice;

struct PortName {
  bool virtualPort = false;
  std::string path;  // the device, or the link to make for a virtual port (may be empty)

  std::string text() const;  // written back in the option form
};

// False (with a message in error) for an empty text or an empty link path.
bool parsePortName(std::string_view text, PortName& name, std::string& error);

// Opens the device or creates the virtual port. Null on failure, with the reason in error.
std::unique_ptr<SerialDevice> openNamedPort(const PortName& name, std::string& error);

// COM1 to COM4. Defaults: COM1 a virtual port, COM2 to COM4 /dev/ttyS1 to /dev/ttyS3.
class ComPortMap {
 public:
  ComPortMap();

  // comNumber 1 to 4.
  bool set(int comNumber, std::string_view text, std::string& error);
  // portIndex 0 to 3.
  const PortName& at(int portIndex) const { return ports_.at(portIndex); }

  // Takes every --com1 DEVICE ... --com4 DEVICE (or --comN=DEVICE) out of args and applies it.
  // False with a message in error for a missing or bad value; args is then unchanged.
  bool takeOptions(std::vector<std::string>& args, std::string& error);

 private:
  std::array<PortName, 4> ports_;
};

// One line per option, for --help texts.
inline constexpr std::string_view kComOptionsHelp =
    "  --com1 DEVICE ... --com4 DEVICE   what COM1 to COM4 open: a device path (/dev/ttyUSB0),\n"
    "                                    pty (a virtual port), or pty:PATH (a virtual port with\n"
    "                                    a symbolic link at PATH to its far end).\n"
    "                                    Defaults: COM1 pty, COM2..COM4 /dev/ttyS1../dev/ttyS3\n";
