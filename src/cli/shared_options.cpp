/*
 * Builds CLI11 options around variables the caller owns, with a port name check that runs the port
 * parser itself.
 */
#include "cli/shared_options.h"

#include <iostream>

#include "link/port_name.h"

std::function<std::string(const std::string&)> portNameCheck() {
  return [](const std::string& value) {
    PortName name;
    std::string error;
    return parsePortName(value, name, error) ? std::string() : error;
  };
}

CLI::Option* addMaxClientsOption(CLI::App& app, int& count) {
  // count must hold its default before this call, because the help text captures it here.
  return app.add_option("--max-clients", count, std::string(kMaxClientsHelp))
      ->check(CLI::Range(1, kMostClients))
      ->capture_default_str();
}

CLI::Option* addVersionFlag(CLI::App& app, std::string versionLine, std::ostream& out) {
  // versionLine is copied into the callback, but out is referred to and must still exist during
  // the parse.
  return app.add_flag_callback(
      "--version",
      [versionLine, &out] {
        out << versionLine << "\n";
        throw CLI::Success();
      },
      "Print the version and exit");
}
