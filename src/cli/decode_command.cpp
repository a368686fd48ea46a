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

#include "nmea/nmea_decoder.h"

namespace {

// Each byte becomes the code point of the same number, so that bytes 0x80-0xFF survive as
// U+0080-U+00FF and the output is always valid UTF-8.
std::string latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

}  // namespace

std::string decodeLineAsJson(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  NmeaDecoder decoder;
  decoder.setText(text);
  const bool ok = decoder.decode();
  nlohmann::ordered_json object;
  object["ok"] = ok;
  object["error"] = latin1ToUtf8(decoder.lastError());
  object["received"] = latin1ToUtf8(decoder.receivedMnemonic());
  object["mnemonic"] = latin1ToUtf8(decoder.parsedMnemonic());
  object["talker"] = latin1ToUtf8(decoder.talkerCode());
  object["talkerName"] = latin1ToUtf8(decoder.talkerName());
  object["description"] = latin1ToUtf8(decoder.description());
  if (ok) {
    object["encoded"] = latin1ToUtf8(decoder.encodeParsed());
  } else {
    object["encoded"] = nullptr;
  }
  return object.dump();
}

void decodeStream(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << decodeLineAsJson(line) << '\n';
  }
}

void addDecodeCommand(CLI::App& app, int& status) {
  CLI::App* command = app.add_subcommand(
      "decode", "Decode NMEA 0183 sentences, one per line, into one JSON object per line.");
  command->footer(
      "Reads the files in order, or standard input when none is given. A line ends at LF, a CR "
      "right before it is dropped, and CR LF is added before decoding. Each JSON object has the "
      "keys ok, error, received, mnemonic, talker, talkerName, description and encoded (the "
      "sentence written back from the decoded values, or null). Bytes 0x80-0xFF are shown as "
      "U+0080-U+00FF.\n\nExit status: 0 when all input was read; 2 when a file cannot be read "
      "(the other files are still decoded) or an argument is refused.");
  auto files = std::make_shared<std::vector<std::string>>();
  command->add_option("FILE", *files, "Files to decode, in order; standard input when none");
  command->callback([files, &status] {
    if (files->empty()) {
      decodeStream(std::cin, std::cout);
      return;
    }
    for (const std::string& path : *files) {
      std::error_code ignored;
      const bool isDirectory = std::filesystem::is_directory(path, ignored);
      std::ifstream in;
      if (!isDirectory) in.open(path, std::ios::binary);
      if (isDirectory || !in) {
        std::cerr << "ezerozade-cli decode: cannot read " << path << ": "
                  << std::strerror(isDirectory ? EISDIR : errno) << '\n';
        status = 2;
        continue;
      }
      decodeStream(in, std::cout);
      if (in.bad()) {
        std::cerr << "ezerozade-cli decode: error while reading " << path << '\n';
        status = 2;
      }
    }
  });
}
