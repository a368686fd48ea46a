// A fixed amount of decoding work for instruction-count profiles, which stay repeatable where
// times do not:
//   valgrind --tool=callgrind --toggle-collect='*decodePasses*'
//       bench/nmea_decode_profile [reused|fresh|gga|modern] [passes]
// decodes every corpus line (or every GGA line; modern: every line by the modern decoding) once
// per pass and prints the lines handled;
// the toggle leaves reading the corpus out of the count.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"

namespace {

// Kept out of line so that a profile can count it alone.
[[gnu::noinline]] std::size_t decodePasses(const std::vector<std::string>& lines, int passes,
                                           bool fresh) {
  std::size_t described = 0;
  NmeaDecoder reused;
  for (int pass = 0; pass < passes; ++pass) {
    for (const std::string& line : lines) {
      if (fresh) {
        NmeaDecoder decoder;
        decoder.setText(line).decode();
        described += decoder.description().size();
      } else {
        reused.setText(line).decode();
        described += reused.description().size();
      }
    }
  }
  return described;
}

[[gnu::noinline]] std::size_t decodePassesModern(const std::vector<std::string>& lines,
                                                 int passes) {
  std::size_t described = 0;
  ModernDecoder decoder;
  for (int pass = 0; pass < passes; ++pass) {
    for (const std::string& line : lines) {
      decoder.decode(line);
      described += decoder.description().size();
    }
  }
  return described;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "reused";
  const int passes = argc > 2 ? std::atoi(argv[2]) : 1;
  if ((mode != "reused" && mode != "fresh" && mode != "gga" && mode != "modern") || passes < 1) {
    std::cerr << "usage: nmea_decode_profile [reused|fresh|gga|modern] [passes]\n";
    return 2;
  }
  std::ifstream in(std::string(EZZ_CORPUS_DIR) + "/sentences.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const std::string_view address = std::string_view(line).substr(0, line.find(','));
    if (mode == "gga" && !(address.size() == 6 && address.ends_with("GGA"))) continue;
    lines.push_back(line + "\r\n");
  }
  const std::size_t described = mode == "modern" ? decodePassesModern(lines, passes)
                                                 : decodePasses(lines, passes, mode == "fresh");
  std::cout << lines.size() * static_cast<std::size_t>(passes) << " lines, " << described
            << " description bytes\n";
  return 0;
}
