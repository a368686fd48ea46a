/*
 * Writes a test's script to a fresh temporary folder and runs it with sh on a second thread,
 * leaving the calling thread free to run the toolkit. The output goes to files, which finish()
 * reads after joining that thread.
 */
#include "desktop_user.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

DesktopUser::DesktopUser(const std::string& script, std::chrono::seconds limit) {
  char name[] = "/tmp/ezz-desktop-user-XXXXXX";
  folder = mkdtemp(name);
  {
    std::ofstream file(folder + "/script.sh");
    file << "PID=" << getpid() << "\n. '" EZZ_SOURCE_DIR "/tests/gui/desktop_user.sh'\n"
         << script << "\n";
  }
  const std::string command = "timeout " + std::to_string(limit.count()) + " sh '" + folder +
                              "/script.sh' > '" + folder + "/printed' 2> '" + folder +
                              "/complaints'";
  runner = std::thread([this, command] {
    // Stored before the atomic flag, so whoever sees ended() true also sees the final status.
    status = std::system(command.c_str());
    scriptEnded = true;
  });
}

DesktopUser::~DesktopUser() {
  // Joins first: the script still uses the folder, and destroying a joinable std::thread
  // terminates the process.
  finish();
  std::filesystem::remove_all(folder);
}

std::string DesktopUser::finish() {
  if (runner.joinable()) {
    runner.join();
    printed = contentOf(folder + "/printed");
    complained = contentOf(folder + "/complaints");
  }
  return printed;
}
