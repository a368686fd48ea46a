// The decoding choice of `decode` and `monitor`: the modern layer unless --original is given.
#pragma once

#include <CLI/CLI.hpp>

// Adds --original (sets original) and --modern (the default, still accepted) to the command.
void addDecodingChoice(CLI::App& command, bool& original);
