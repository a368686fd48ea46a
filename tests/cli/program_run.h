#pragma once
// Runs the built ezerozade-cli with arguments (a shell command line) and collects what it
// prints, standard error included, and its exit status.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ProgramRun {
  int status = -1;
  std::string output;
};

inline ProgramRun runProgram(const std::string& arguments) {
  const std::string command = std::string(EZZ_CLI_PROGRAM) + " " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    run.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
