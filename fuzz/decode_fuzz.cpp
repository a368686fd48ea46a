// Arbitrary bytes through the whole decoder: framing, lookup, every type's decode, its
// description and its encode; then through the modern layer: verdict, the catalogue's types with
// added fields, the later types, their named fields and descriptions; then, line by line, tag
// blocks and AIS sentences, their fragments joined, each message described.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ais/ais_decoder.h"
#include "ais/ais_descriptions.h"
#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"
#include "nmea/tag_block.h"

// Where the target leaves the bytes it read, so that the reads are not optimised away.
static volatile char readBytes = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  NmeaDecoder decoder;
  decoder.setText(input);
  if (decoder.decode()) {
    const std::string encoded = decoder.encodeParsed();
    decoder.setText(encoded);
    decoder.decode();
  }
  ModernDecoder modern;
  if (modern.decode(input)) {
    // Every named field's text must lie in the decoded line: reading its last byte shows it.
    char last = 0;
    for (const NamedField& field : modern.fields()) {
      if (!field.text.empty()) last = static_cast<char>(last ^ field.text.back());
    }
    readBytes = last;
    const std::string encoded = modern.encodeParsed();
    modern.decode(encoded);
  }
  AisDecoder ais;
  std::string_view rest = input;
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    TagBlock tag;
    line.remove_prefix(readTagBlock(line, tag));
    describeTagBlock(tag);
    if (ais.decode(line) == AisDecoder::Outcome::Message) describeAisMessage(ais.message());
  }
  return 0;
}
