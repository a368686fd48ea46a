// `ezerozade-cli decode`: decodes NMEA 0183 lines and prints one JSON object per line.
#pragma once

#include <iosfwd>
#include <string_view>

#include <CLI/CLI.hpp>

// Registers the subcommand; `status` receives its exit status (0, or 2 for an unreadable file).
void addDecodeCommand(CLI::App& app, int& status);

class AisDecoder;

// The JSON object (one line, no line end) for one input line without its line end, decoded by
// the catalogue's decoder or, with modern, by the modern layer (with its AIS sentences and tag
// blocks; ais joins AIS fragments across calls, without it only whole messages decode).
std::string decodeLineAsJson(std::string_view line, bool modern = false, AisDecoder* ais = nullptr);

// Decodes every line of `in` (LF ends a line, a CR right before it is dropped) onto `out`.
void decodeStream(std::istream& in, std::ostream& out, bool modern = false);
