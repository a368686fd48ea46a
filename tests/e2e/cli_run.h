// Running ezerozade-cli for a test: temporary paths, a file's bytes, and a run on a virtual port
// with a link that the test opens as the peer.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../link/test_support.h"
#include "process.h"

// The textbook GGA, without its line end.
inline const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

inline std::string tempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("ezz-cli-" + name + "-" + std::to_string(getpid()));
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Starts the program on a virtual port with a link, and opens the link once it is there.
struct OnVirtualPort {
  std::string link = tempPath("port");
  std::unique_ptr<Process> program;
  std::unique_ptr<TestEnd> peer;

  explicit OnVirtualPort(std::vector<std::string> args) {
    args.insert(args.begin(), EZZ_CLI_PROGRAM);
    args.insert(args.end(), {"--port", "pty:" + link});
    program = std::make_unique<Process>(args);
    if (program->waitForError("virtual port", std::chrono::seconds(5))) peer = TestEnd::open(link);
  }
};
