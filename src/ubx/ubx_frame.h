// The UBX frame: sync B5 62, class, id, a little-endian 16-bit payload length, the payload, and
// an 8-bit Fletcher checksum over class to the payload's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr unsigned char kUbxSync1 = 0xB5;
inline constexpr unsigned char kUbxSync2 = 0x62;
inline constexpr std::size_t kUbxHeaderSize = 6;  // sync, class, id, length
inline constexpr std::size_t kUbxOverhead = 8;    // header and checksum
// Longer claimed lengths are taken for garbage: no message we know comes near it.
inline constexpr std::size_t kUbxMaxPayload = 4096;

struct UbxChecksum {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  bool operator==(const UbxChecksum&) const = default;
};

// Over bytes: class, id, length and payload.
UbxChecksum ubxChecksum(std::string_view bytes);

// A whole frame seen in a stream; the views point into the stream's bytes.
struct UbxFrame {
  std::uint8_t messageClass = 0;
  std::uint8_t messageId = 0;
  std::string_view payload;
  std::string_view bytes;  // the whole frame, sync to checksum
  bool checksumValid = false;
};

// Reads a frame that starts at bytes' start and holds its claimed length; false otherwise.
bool readUbxFrame(std::string_view bytes, UbxFrame& frame);

// Appends a frame of payload to out.
void appendUbxFrame(std::string& out, std::uint8_t messageClass, std::uint8_t messageId,
                    std::string_view payload);
std::string ubxFrameOf(std::uint8_t messageClass, std::uint8_t messageId, std::string_view payload);

// Little-endian reads of a payload; the caller has checked the length.
inline std::uint32_t ubxReadUnsigned(std::string_view payload, std::size_t offset,
                                     std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(payload[offset + i]);
  }
  return value;
}
