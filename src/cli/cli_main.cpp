// ezerozade-cli: the simulator's jobs without a window, on the same core as the desktop program.
#include <CLI/CLI.hpp>

#include "cli/decode_command.h"

int main(int argc, char** argv) {
  CLI::App app{"DEZ Ezerozade on the command line: decode NMEA 0183 text."};
  app.require_subcommand(1);
  int status = 0;
  addDecodeCommand(app, status);
  CLI11_PARSE(app, argc, argv);
  return status;
}
