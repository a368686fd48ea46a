// ezerozade-cli: the simulator's jobs without a window, on the same core as the desktop program.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/decode_command.h"
#include "cli/monitor_command.h"
#include "cli/send_command.h"
#include "cli/shared_options.h"
#include "cli/simulate_command.h"

int main(int argc, char** argv) {
  CLI::App app{
      "DEZ Ezerozade on the command line: simulate a GPS receiver on a serial port, monitor and "
      "log what arrives, and decode NMEA 0183 text.",
      "ezerozade-cli"};
  app.require_subcommand(1);
  app.footer(
      "Run ezerozade-cli SUBCOMMAND --help for its options, their defaults and its exit "
      "statuses. A refused argument exits with status 2.");
  addVersionFlag(app, "ezerozade-cli " EZZ_VERSION);
  int status = 0;
  addDecodeCommand(app, status);
  addSendCommand(app, status);
  addMonitorCommand(app, status);
  addSimulateCommand(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 prints the message (or the help); any refused argument exits 2.
    return app.exit(error) == 0 ? 0 : 2;
  }
  return status;
}
