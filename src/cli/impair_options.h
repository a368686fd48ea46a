// The --impair-* option group, shared by every command that sends (send, simulate): one call
// adds them all, and settings() gives what the impairment stage takes.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "transmit/impair_stage.h"

struct ImpairOptions {
  double checksum = 0;
  double drop = 0;
  double truncate = 0;
  double duplicate = 0;
  double garbage = 0;
  std::string lineEnd = "asis";
  int jitter = 0;
  int burst = 1;
  std::uint64_t seed = 1;

  void addTo(CLI::App& command);
  ImpairSettings settings() const;
  // A stage when any impairment is asked for, else null.
  std::unique_ptr<ImpairStage> makeStage() const;
};
