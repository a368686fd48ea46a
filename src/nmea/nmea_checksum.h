// The NMEA 0183 checksum, computed in one place: the XOR of the bytes between the "$" (or "!")
// and the "*". Callers pick the bytes, since the original decoding and the verdict end them
// differently.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// XOR of every byte of bytes. Eight bytes at a time: the checksum is on every decoding path.
inline std::uint8_t nmeaChecksum(std::string_view bytes) {
  std::uint64_t wide = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    wide ^= word;
  }
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  auto checksum = static_cast<std::uint8_t>(wide);
  for (; at < bytes.size(); ++at) checksum ^= static_cast<std::uint8_t>(bytes[at]);
  return checksum;
}
