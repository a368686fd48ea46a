/*
 * Adds the two flags as a pair that exclude each other: only --original writes to the bound bool,
 * while --modern is bound to nothing and so merely states the default.
 */
#include "cli/decoding_choice.h"

void addDecodingChoice(CLI::App& command, bool& original) {
  CLI::Option* originalFlag = command.add_flag(
      "--original", original,
      "Decode with the original catalogue's decoder: checksum at a fixed field, so lines with "
      "fields added since NMEA 0183 2.3 are refused (default: off)");
  command.add_flag("--modern")
      ->description(
          "Decode as NMEA 0183 2.3 to 4.11: checksum at the last \"*\", added trailing fields, "
          "later types (GNS, GST, GBS, GRS, DTM, TXT, THS, ...), sentences without checksum "
          "(default: on)")
      ->excludes(originalFlag);
}
