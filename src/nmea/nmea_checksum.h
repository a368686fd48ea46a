// The NMEA 0183 checksum, computed in one place: the XOR of the bytes between the "$" (or "!")
// and the "*". Callers pick the bytes, since the original decoding and the verdict end them
// differently.
#pragma once

#include <cstdint>
#include <string_view>

// XOR of every byte of bytes, eight bytes at a time (an SSE2 pass measured no faster on the
// corpus's sentences).
std::uint8_t nmeaChecksum(std::string_view bytes);
