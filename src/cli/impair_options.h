// The --impair-* option group, shared by every command that sends (send, simulate): one call
// adds them all, and settings() gives what the impairment stage takes.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "transmit/impair_stage.h"

struct ImpairOptions {
  ImpairSettings values;  // the options write into it; lineEnd by name
  std::string lineEnd = "asis";

  // withSeed false: the command has a --seed of its own, which the caller puts in values.seed.
  void addTo(CLI::App& command, bool withSeed = true);
  ImpairSettings settings() const;
};
