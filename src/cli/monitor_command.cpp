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
  bool timestamps = false;
};

int runMonitor(const MonitorOptions& options) {
  PrintingTarget target;
  target.showDecoded = options.decode;
  target.logPath = options.log;
  target.stampLog = options.timestamps;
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
      app.add_subcommand("monitor", "Print what arrives on a serial port, raw, until Ctrl-C.");
  command->footer("Exit status: 0 when ended by Ctrl-C, 1 for a port error, 2 for bad options.");
  options->port.addTo(*command);
  command->add_flag("--decode", options->decode,
                    "Also print the description of every decoded sentence");
  auto* log = command->add_option(
      "--log", options->log,
      "Append what the window's receive log would hold to this file (text mode; default: none)");
  command
      ->add_flag("--timestamps", options->timestamps,
                 "The log holds the received lines alone, each after its receive time "
                 "(ISO 8601 UTC with milliseconds and a blank), for playback at their pace "
                 "(default: off)")
      ->needs(log);
  command->callback([options, &status] { status = runMonitor(*options); });
}
