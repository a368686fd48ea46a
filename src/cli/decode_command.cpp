/*
 * Turns NMEA text into one JSON object per line and sets up the decode subcommand.
 * addDecodeCommand declares the options and a callback that, for each input, picks
 * decodeUbxCapture, the statistics table or decodeStream. decodeStream cuts the lines and hands
 * them to decodeLineAsJson, which fills the keys common to both decoders and adds the modern ones.
 * One AisDecoder lives through a stream, so fragments join within an input but not across files.
 */
#include "cli/decode_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/ais_json.h"
#include "cli/decoding_choice.h"
#include "cli/statistics_output.h"
#include "cli/stream_statistics.h"
#include "cli/ubx_decode_output.h"
#include "nmea/checksum_verdict.h"
#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"
#include "platform/latin1_text.h"

namespace {

nlohmann::ordered_json valueOf(const NamedField& field) {
  // Text comes before the present test, so an absent text field is written as its string and not
  // as null.
  if (field.kind == NamedField::Kind::Text) return latin1ToUtf8(field.text);
  if (!field.present) return nullptr;
  if (field.kind == NamedField::Kind::Integer) return static_cast<std::int64_t>(field.number);
  return field.number;
}

// The keys every line has, from either decoder.
template <class Decoder>
nlohmann::ordered_json commonKeys(const Decoder& decoder, bool ok) {
  nlohmann::ordered_json object;
  object["ok"] = ok;
  object["error"] = latin1ToUtf8(decoder.lastError());
  object["received"] = latin1ToUtf8(decoder.receivedMnemonic());
  object["mnemonic"] = latin1ToUtf8(decoder.parsedMnemonic());
  object["talker"] = latin1ToUtf8(decoder.talkerCode());
  object["talkerName"] = latin1ToUtf8(decoder.talkerName());
  object["description"] = latin1ToUtf8(decoder.description());
  // Only a decoded sentence is written back; otherwise the key stays, as null, so every line has
  // the same common keys.
  if (ok) {
    object["encoded"] = latin1ToUtf8(decoder.encodeParsed());
  } else {
    object["encoded"] = nullptr;
  }
  return object;
}

}  // namespace

std::string decodeLineAsJson(std::string_view line, bool modern, AisDecoder* ais) {
  nlohmann::ordered_json object;
  if (modern) {
    // A tag block is shown on its own; the sentence after it decodes as without it.
    TagBlock tag;
    // The length is 0 when there is no tag block, and the line then stays whole.
    const std::size_t tagLength = readTagBlock(line, tag);
    line.remove_prefix(tagLength);
    ModernDecoder decoder;
    const bool ok = decoder.decode(line);
    object = commonKeys(decoder, ok);
    if (isFramedLine(line)) object["checksum"] = checksumVerdictName(checksumVerdictOf(line));
    if (ok) {
      nlohmann::ordered_json fields = nlohmann::ordered_json::object();
      for (const NamedField& field : decoder.fields())
        fields[std::string(field.name)] = valueOf(field);
      object["fields"] = std::move(fields);
    }
    // Without a shared decoder a fragment has nothing to join with, since this one lasts for a
    // single line.
    AisDecoder lineOnly;
    // Runs after commonKeys because on an AIS sentence it replaces ok and error.
    addAisKeys(object, line, ais != nullptr ? *ais : lineOnly);
    if (tagLength > 0) object["tag"] = tagBlockJson(tag);
  } else {
    std::string text(line);
    text += "\r\n";
    NmeaDecoder decoder;
    decoder.setText(text);
    const bool ok = decoder.decode();
    object = commonKeys(decoder, ok);
    if (isFramedLine(line)) object["checksum"] = checksumVerdictName(checksumVerdictOf(line));
  }
  // dump throws on a string that is not UTF-8, which is why the decoders' texts pass through
  // latin1ToUtf8.
  return object.dump();
}

void decodeStream(std::istream& in, std::ostream& out, bool modern) {
  std::string line;
  AisDecoder ais;  // fragments join across lines
  while (std::getline(in, line)) {
    // getline removes only the LF. A single CR goes, so a line that ends in two keeps the first.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << decodeLineAsJson(line, modern, &ais) << '\n';
  }
}

void addDecodeCommand(CLI::App& app, int& status) {
  CLI::App* command = app.add_subcommand(
      "decode", "Decode NMEA 0183 sentences, one per line, into one JSON object per line.");
  command->footer(
      "Reads the files in order, or standard input when none is given. A line ends at LF, a CR "
      "right before it is dropped, and CR LF is added before decoding. Each JSON object has the "
      "keys ok, error, received, mnemonic, talker, talkerName, description and encoded (the "
      "sentence written back from the decoded values, or null); a line that starts with \"$\" "
      "or \"!\" also gets checksum (valid, invalid or missing, judged at its last \"*\"). With "
      "the modern decoding (the default), a decoded line also gets fields: the named fields that "
      "the original catalogue's type lacks. Bytes 0x80-0xFF are shown as U+0080-U+00FF.\n\nExit "
      "status: 0 when all input "
      "was read; 2 when a file cannot be read (the other files are still decoded) or an argument "
      "is refused.");
  // The options are held by shared_ptr because CLI11 fills them and runs the callback during
  // parse, after this function has returned; the callback's copies keep them alive. status is held
  // by reference and must outlive the parse.
  auto files = std::make_shared<std::vector<std::string>>();
  auto original = std::make_shared<bool>(false);
  command->add_option("FILE", *files, "Files to decode, in order; standard input when none");
  addDecodingChoice(*command, *original);
  auto summary = std::make_shared<bool>(false);
  command->add_flag("--summary", *summary,
                    "Instead of the JSON objects, print a table of counts per talker and "
                    "sentence type for each input (lines cut as the receive path cuts them, at "
                    "CR or LF and at every \"$\"); default: off");
  auto ubx = std::make_shared<bool>(false);
  command->add_flag("--ubx", *ubx,
                    "Read a binary capture: u-blox UBX frames mixed with NMEA lines, each frame "
                    "one JSON object with protocol, message, class, id, length, checksum, "
                    "description and fields (u-blox's names; lon/lat in degrees, heights in "
                    "metres, the rest in u-blox's units); lines starting with \"#\" before the "
                    "first frame or sentence are skipped (default: off)");
  command->callback([files, original, summary, ubx, &status] {
    const bool modern = !*original;
    const auto decodeInput = [&](std::istream& in) {
      // --summary wins when both flags are given: --ubx then has no effect.
      if (*ubx && !*summary) {
        decodeUbxCapture(in, std::cout, modern);
      } else if (*summary) {
        std::cout << statisticsTable(statisticsOfStream(in, modern), false);
      } else {
        decodeStream(in, std::cout, modern);
      }
    };
    // A single "-" also means standard input; among several names it is an ordinary path.
    if (files->empty() || (files->size() == 1 && files->front() == "-")) {
      decodeInput(std::cin);
      return;
    }
    for (const std::string& path : *files) {
      std::error_code ignored;
      // Checked apart because on some systems a directory opens without error and fails only on
      // reading. With the error_code the call does not throw: a path that cannot be looked at is
      // left for open to refuse.
      const bool isDirectory = std::filesystem::is_directory(path, ignored);
      std::ifstream in;
      if (!isDirectory) in.open(path, std::ios::binary);
      if (isDirectory || !in) {
        std::cerr << "ezerozade-cli decode: cannot read " << path << ": "
                  << std::strerror(isDirectory ? EISDIR : errno) << '\n';
        status = 2;
        continue;
      }
      if (*summary && files->size() > 1) std::cout << "==> " << path << " <==\n";
      decodeInput(in);
      // bad() tells a read error from the plain end of the input, which sets only eof and fail.
      // What was decoded before the error has already been printed.
      if (in.bad()) {
        std::cerr << "ezerozade-cli decode: error while reading " << path << '\n';
        status = 2;
      }
    }
  });
}
