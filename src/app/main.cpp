// Reads the program's own options before the toolkit starts, so that --help works without a
// display; what is left (the toolkit's own options) goes to the toolkit.

#include <cstdio>
#include <string>
#include <vector>

#include "app/simulator_app.h"

wxIMPLEMENT_APP_NO_MAIN(SimulatorApp);

namespace {

void printUsage() {
  std::printf(
      "Usage: ezerozade [--no-splash] [--com1 DEVICE] [--com2 DEVICE] [--com3 DEVICE] "
      "[--com4 DEVICE] [--max-clients N]\n\n"
      "DEZ Ezerozade: a GPS receiver simulator and NMEA 0183 monitor. The window's COM1 to\n"
      "COM4 stand for devices of this machine:\n\n"
      "%.*s"
      "  --no-splash                       start without the splash picture\n"
      "  -h, --help                        show this text\n"
      "  --version                         show the version\n",
      static_cast<int>(kComOptionsHelp.size()), kComOptionsHelp.data());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool withSplash = true;
  for (auto arg = args.begin(); arg != args.end();) {
    if (*arg == "--help" || *arg == "-h") {
      printUsage();
      return 0;
    }
    if (*arg == "--version") {
      std::printf("ezerozade %s\n", EZZ_VERSION);
      return 0;
    }
    if (*arg == "--no-splash") {
      withSplash = false;
      arg = args.erase(arg);
    } else {
      ++arg;
    }
  }
  ComPortMap comMap;
  std::string error;
  if (!comMap.takeOptions(args, error)) {
    std::fprintf(stderr, "ezerozade: %s\n", error.c_str());
    return 2;
  }

  std::vector<char*> rest{argv[0]};
  for (std::string& arg : args) rest.push_back(arg.data());
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  wxApp::SetInstance(new SimulatorApp(std::move(comMap), withSplash));
  return wxEntry(restCount, rest.data());
}
