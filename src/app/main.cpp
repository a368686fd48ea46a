// Reads the program's own options before the toolkit starts, so that --help works without a
// display; what is left (the toolkit's own options) goes to the toolkit.

#include <iostream>
#include <string>
#include <vector>

#include "app/simulator_app.h"
#include "cli/window_options.h"

wxIMPLEMENT_APP_NO_MAIN(SimulatorApp);

int main(int argc, char** argv) {
  WindowOptions options;
  if (const auto status = readWindowOptions(std::vector<std::string>(argv + 1, argv + argc),
                                            options, EZZ_VERSION, std::cout, std::cerr)) {
    return *status;
  }
  std::vector<char*> rest{argv[0]};
  for (std::string& arg : options.toolkitArgs) rest.push_back(arg.data());
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  auto* app = new SimulatorApp(std::move(options.comMap), options.withSplash);
  app->resetSettings = options.resetSettings;
  wxApp::SetInstance(app);
  return wxEntry(restCount, rest.data());
}
