// Arbitrary bytes through the whole decoder: framing, lookup, every type's decode, its
// description and its encode.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nmea/nmea_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NmeaDecoder decoder;
  decoder.setText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decoder.decode()) {
    const std::string encoded = decoder.encodeParsed();
    decoder.setText(encoded);
    decoder.decode();
  }
  return 0;
}
