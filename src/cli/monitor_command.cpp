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
  target.endOnReadFailure = true;
  target.logPath = options.log;
  SerialLink link(options.port.comMap(), target);
  SignalStop signals([&] { target.stop(); });
  if (connectOrReport(link, options.port, target) != 0) return 1;
  if (startReceiving(link, 0) != 0) {
    target.report(kThreadFailedMessage, "");
    return 1;
  }
  target.waitForEnd();
  link.disconnect();
  return signals.exitStatus(target.readFailedSeen() ? 1 : 0, target);
}

}  // namespace

void addMonitorCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<MonitorOptions>();
  CLI::App* command =
      app.add_subcommand("monitor",
                         "Print what arrives on a serial or network port, raw and byte for byte, "
                         "until Ctrl-C. A tcp: port that is refused or lost is connected to "
                         "again. Exit status 0; 1 for a port error (also a port that cannot be "
                         "bound, a host that does not resolve) or when the device hangs up or is "
                         "removed; 2 for bad options; 128 + N after signal N (130 for Ctrl-C).");
  options->port.addTo(*command);
  command->add_flag("--decode", options->decode,
                    "Also print the description of every decoded sentence");
  command->add_option("--log", options->log,
                      "Append what the window's receive log would hold to this file (text mode), "
                      "notices included; default: no log");
  command->callback([options, &status] { status = runMonitor(*options); });
}
