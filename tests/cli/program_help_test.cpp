// What the manual page and the package are made from: --version, and every subcommand's help.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

std::vector<std::string> subcommands() {
  std::istringstream help(runProgram("--help").output);
  std::vector<std::string> names;
  std::string line;
  bool inList = false;
  while (std::getline(help, line)) {
    if (line == "Subcommands:") {
      inList = true;
    } else if (inList && line.rfind("  ", 0) == 0) {
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    } else if (inList) {
      break;
    }
  }
  return names;
}

TEST(ProgramHelp, VersionNeedsNoSubcommand) {
  const ProgramRun run = runProgram("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "ezerozade-cli " EZZ_VERSION "\n");
}

TEST(ProgramHelp, EverySubcommandNamesItsExitStatusesAndUsesTheProgramName) {
  const auto names = subcommands();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const ProgramRun run = runProgram(name + " --help");
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_NE(run.output.find("\nExit status: 0 "), std::string::npos) << run.output;
    // Not the path the program was started by: the manual page shows this line.
    EXPECT_NE(run.output.find("Usage: ezerozade-cli " + name), std::string::npos) << run.output;
  }
}

}  // namespace
