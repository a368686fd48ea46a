// The bits of an AIS message, as the 6-bit armoring of !AIVDM/!AIVDO payloads carries them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AisBits {
 public:
  // Appends the bits of armored payload characters, less fillBits (0 to 5) at its end. False,
  // with nothing appended, for a character outside the armoring or a fill beyond 5 or beyond
  // the characters' bits.
  bool appendArmored(std::string_view payload, int fillBits);
  // Appends the width low bits of value (at most 32), most significant first.
  void append(std::uint32_t value, int width);
  // The bits armored, padded to whole characters; fillBits gets the padding (0 to 5).
  std::string armored(int& fillBits) const;
  void clear() {
    bytes_.clear();
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  // width bits (at most 32) from start, most significant first; bits past the end read as 0.
  std::uint32_t unsignedAt(std::size_t start, int width) const;
  // The same bits read as a two's complement number.
  std::int32_t signedAt(std::size_t start, int width) const;
  // width / 6 characters of 6-bit text from start, without trailing "@" and spaces.
  std::string textAt(std::size_t start, std::size_t width) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
};

// The 6-bit value of an armored character, or -1 for a character outside the armoring.
int armoredValue(char c);
// The armored character of a 6-bit value (0 to 63).
char armoredCharacter(unsigned value);
// The 6-bit text code of a character ("@" for one 6-bit text cannot hold).
unsigned sixBitTextCode(char c);
