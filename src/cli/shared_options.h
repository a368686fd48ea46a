#pragma once
// The options that ezerozade-cli and the desktop program both take, defined once for CLI11.

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

inline constexpr std::string_view kMaxClientsHelp =
    "Clients a tcp-server port takes at once; one more is refused with a notice";

// A CLI11 check of a port name: the parser's reason, or empty when it is one of the forms.
std::function<std::string(const std::string&)> portNameCheck();

CLI::Option* addMaxClientsOption(CLI::App& app, int& count);

// --version: prints versionLine on out and ends the parse with CLI::Success.
CLI::Option* addVersionFlag(CLI::App& app, std::string versionLine, std::ostream& out = std::cout);
