/*
 * Reads the desktop program's command line and writes its help text. readWindowOptions registers
 * the options with CLI11, parses into local variables and changes the caller's options only after
 * a successful parse, so help, version and a refusal leave them as they were. The help shown is
 * built by windowUsage and not by CLI11, so a new option needs an entry in both functions.
 */
#include "cli/window_options.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "cli/shared_options.h"

namespace {

// Counted from 0: the names are padded to 35 characters, and the space before the first word
// brings the text to column 36.
constexpr std::size_t kOptionColumn = 36;
constexpr std::size_t kLineWidth = 92;

// One option of the help: its names, then text wrapped at word ends in the column beside them.
std::string helpEntry(std::string_view names, std::string_view text) {
  std::string entry = "  " + std::string(names);
  // resize also cuts, so names longer than 33 characters after the two leading spaces would lose
  // their end.
  entry.resize(kOptionColumn - 1, ' ');
  std::size_t column = kOptionColumn - 1;
  std::istringstream words{std::string(text)};
  std::string word;
  for (bool first = true; words >> word; first = false) {
    // At column 85 a word of 6 letters still fits, as 85 + 1 + 6 = 92, and one of 7 goes to the
    // next line. The first word is exempt, so a long one does not leave an empty line beside the
    // names.
    if (!first && column + 1 + word.size() > kLineWidth) {
      entry += "\n" + std::string(kOptionColumn - 1, ' ');
      column = kOptionColumn - 1;
    }
    entry += " " + word;
    column += 1 + word.size();
  }
  return entry + "\n";
}

}  // namespace

std::string windowUsage() {
  return "Usage: ezerozade [--no-splash] [--com1 DEVICE] [--com2 DEVICE] [--com3 DEVICE] "
         "[--com4 DEVICE] [--max-clients N]\n\n"
         "DEZ Ezerozade: a GPS receiver simulator and NMEA 0183 monitor. The window's COM1 to\n"
         "COM4 stand for devices of this machine:\n\n" +
         helpEntry("--com1 DEVICE ... --com4 DEVICE",
                   "what COM1 to COM4 open: " + portFormsText(true) + ".") +
         helpEntry("", "Defaults: COM1 pty, COM2..COM4 /dev/ttyS1../dev/ttyS3") +
         helpEntry("--max-clients N", std::string(kMaxClientsHelp) + " (default " +
                                          std::to_string(kDefaultMaxClients) + ")") +
         helpEntry("--no-splash", "start without the splash picture") +
         helpEntry("--reset-settings",
                   "start from the default settings, not the ones kept from the last run") +
         helpEntry("-h, --help", "show this text") + helpEntry("--version", "show the version");
}

std::optional<int> readWindowOptions(const std::vector<std::string>& args, WindowOptions& options,
                                     std::string_view version, std::ostream& out,
                                     std::ostream& err) {
  CLI::App app{"", "ezerozade"};
  app.allow_extras();
  // Help and version answer at once, whatever else the command line holds.
  app.set_help_flag();
  // CLI11's built-in help flag is removed above because the names -h and --help could not be
  // registered twice. Throwing Success leaves the parse at once.
  app.add_flag_callback(
         "-h,--help",
         [&out] {
           out << windowUsage();
           throw CLI::Success();
         },
         "show this text")
      ->trigger_on_parse();
  addVersionFlag(app, "ezerozade " + std::string(version), out)->trigger_on_parse();
  bool noSplash = false;
  app.add_flag("--no-splash", noSplash, "start without the splash picture");
  bool resetSettings = false;
  app.add_flag("--reset-settings", resetSettings, "start from the default settings");
  std::string devices[4];
  CLI::Option* comOptions[4];
  for (int n = 1; n <= 4; ++n) {
    // When an option is repeated the last one counts: --com2 A --com2 B opens B, where CLI11 would
    // otherwise refuse the line.
    comOptions[n - 1] = app.add_option("--com" + std::to_string(n), devices[n - 1],
                                       "what COM" + std::to_string(n) + " opens")
                            ->check(portNameCheck())
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // Starts from the map's present value, which is therefore written back when --max-clients is not
  // given.
  int maxClients = options.comMap.maxClients();
  addMaxClientsOption(app, maxClients)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // CLI11 reads a vector from its end.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // Success derives from ParseError, so its handler has to come first; otherwise help would end
  // with status 2.
  try {
    app.parse(reversed);
  } catch (const CLI::Success&) {
    return 0;
  } catch (const CLI::ParseError& error) {
    err << "ezerozade: " << error.what() << "\n";
    return 2;
  }
  ComPortMap map = options.comMap;
  // set keeps the client count of the port it replaces, so the count given here survives the loop
  // below.
  map.setMaxClients(maxClients);
  for (int n = 1; n <= 4; ++n) {
    std::string unused;
    if (comOptions[n - 1]->count() > 0) map.set(n, devices[n - 1], unused);  // checked above
  }
  options.comMap = std::move(map);
  // The splash can be switched off by the caller or by the flag; neither can switch it back on.
  options.withSplash = options.withSplash && !noSplash;
  options.toolkitArgs = app.remaining();
  options.resetSettings = options.resetSettings || resetSettings;
  return std::nullopt;
}
