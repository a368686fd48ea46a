/*
 * XORs whole eight-byte words together, then folds the result to one byte, which works because XOR
 * ignores order and grouping.
 */
#include "nmea/nmea_checksum.h"

#include <bit>
#include <cstring>

namespace {

std::uint8_t folded(std::uint64_t word) {
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  return static_cast<std::uint8_t>(word);
}

}  // namespace

std::uint8_t nmeaChecksum(std::string_view bytes) {
  const char* data = bytes.data();
  const std::size_t size = bytes.size();
  // Shorter input has no eight bytes for the tail load below.
  if (size < 8 || std::endian::native != std::endian::little) {
    std::uint8_t checksum = 0;
    for (const char c : bytes) checksum ^= static_cast<std::uint8_t>(c);
    return checksum;
  }
  std::uint64_t wide = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    wide ^= word;
  }
  if (at < size) {
    // The last eight bytes, without those already taken: the low ones.
    std::uint64_t word;
    std::memcpy(&word, data + size - 8, 8);
    // With 13 bytes, 5 remain: shifting by 24 bits drops the 3 already counted.
    wide ^= word >> (8 * (8 - (size - at)));
  }
  return folded(wide);
}
