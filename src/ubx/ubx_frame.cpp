/*
 * Builds and parses single UBX frames held in memory. Parsing checks the sync and the claimed
 * length before it slices out views, and both directions sum the same span, class to payload end,
 * with one checksum routine. Finding where a frame starts is left to the caller.
 */
#include "ubx/ubx_frame.h"

// Both sums wrap at 256 through the casts. Bytes 01 02 give a = 1, b = 1, then a = 3, b = 4; b
// makes the result depend on the order of the bytes.
UbxChecksum ubxChecksum(std::string_view bytes) {
  UbxChecksum sum;
  for (const char c : bytes) {
    sum.a = static_cast<std::uint8_t>(sum.a + static_cast<unsigned char>(c));
    sum.b = static_cast<std::uint8_t>(sum.b + sum.a);
  }
  return sum;
}

// On false, frame is left untouched. A wrong checksum still returns true, so callers must look at
// checksumValid.
bool readUbxFrame(std::string_view bytes, UbxFrame& frame) {
  if (bytes.size() < kUbxOverhead || static_cast<unsigned char>(bytes[0]) != kUbxSync1 ||
      static_cast<unsigned char>(bytes[1]) != kUbxSync2) {
    return false;
  }
  const std::size_t length = ubxReadUnsigned(bytes, 4, 2);
  if (bytes.size() < length + kUbxOverhead) return false;
  frame.messageClass = static_cast<std::uint8_t>(bytes[2]);
  frame.messageId = static_cast<std::uint8_t>(bytes[3]);
  frame.payload = bytes.substr(kUbxHeaderSize, length);
  frame.bytes = bytes.substr(0, length + kUbxOverhead);
  // With length 2 the sum covers the 6 bytes from offset 2, and the stored checksum sits at
  // offsets 8 and 9.
  const UbxChecksum sum = ubxChecksum(bytes.substr(2, length + 4));
  frame.checksumValid = static_cast<std::uint8_t>(bytes[kUbxHeaderSize + length]) == sum.a &&
                        static_cast<std::uint8_t>(bytes[kUbxHeaderSize + length + 1]) == sum.b;
  return true;
}

void appendUbxFrame(std::string& out, std::uint8_t messageClass, std::uint8_t messageId,
                    std::string_view payload) {
  const std::size_t start = out.size();
  out.push_back(static_cast<char>(kUbxSync1));
  out.push_back(static_cast<char>(kUbxSync2));
  out.push_back(static_cast<char>(messageClass));
  out.push_back(static_cast<char>(messageId));
  out.push_back(static_cast<char>(payload.size() & 0xFF));
  out.push_back(static_cast<char>((payload.size() >> 8) & 0xFF));
  out.append(payload);
  // out may already hold earlier frames, so the sum begins at this frame's class byte, start + 2.
  const UbxChecksum sum = ubxChecksum(std::string_view(out).substr(start + 2));
  out.push_back(static_cast<char>(sum.a));
  out.push_back(static_cast<char>(sum.b));
}

std::string ubxFrameOf(std::uint8_t messageClass, std::uint8_t messageId,
                       std::string_view payload) {
  std::string out;
  appendUbxFrame(out, messageClass, messageId, payload);
  return out;
}
