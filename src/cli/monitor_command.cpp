#include "cli/monitor_command.h"

#include <memory>

#include "cli/port_session.h"
#include "receive/port_reader.h"
#include "transmit/send_preparation.h"

namespace {

struct MonitorOptions {
  PortOptions port;
  bool decode = false;
  std::string log;
};

int runMonitor(const MonitorOptions& options) {
  PrintingTarget target;
  target.showDecoded = options.decode;
  target.logPath = options.log;
  SerialLink link(options.port.comMap(), target);
  SignalStop signals([&] { target.stop(); });
  if (connectOrReport(link, options.port) != 0) return 1;
  if (startReceiving(link, 0) != 0) {
    std::cerr << kThreadFailedMessage << "\n";
    return 1;
  }
  target.waitForEnd();
  link.disconnect();
  return 0;
}

}  // namespace

void addMonitorCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<MonitorOptions>();
  CLI::App* command =
      app.add_subcommand("monitor",
                         "Print what arrives on a serial or network port, raw, until Ctrl-C. A "
                         "tcp: port that is refused or lost is connected to again. Exit status: "
                         "0 after Ctrl-C, 1 for a port error (a port that cannot be opened or "
                         "bound, a host that does not resolve), 2 for bad options.");
  options->port.addTo(*command);
  command->add_flag("--decode", options->decode,
                    "Also print the description of every decoded sentence");
  command->add_option("--log", options->log,
                      "Append what the window's receive log would hold to this file (text mode)");
  command->callback([options, &status] { status = runMonitor(*options); });
}
