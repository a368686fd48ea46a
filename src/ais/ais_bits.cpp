/*
 * Packs 6-bit characters into a byte vector, most significant bit first, and reads fields back
 * from arbitrary bit offsets. The appending methods grow size_, the bit count, together with
 * bytes_, so that bytes_ holds just the bytes those bits need and the unused low bits of the last
 * one are zero. The reading methods all go through unsignedAt.
 */
#include "ais/ais_bits.h"

int armoredValue(char c) {
  const int byte = static_cast<unsigned char>(c);
  if (byte < 48 || byte > 119 || (byte > 87 && byte < 96)) return -1;
  const int value = byte - 48;
  // '0' to 'W' give 0 to 39 and '`' to 'w' give 40 to 63: 'w' is 119, less 48 is 71, less 8 is 63.
  return value >= 40 ? value - 8 : value;
}

char armoredCharacter(unsigned value) {
  value &= 63;
  return static_cast<char>(value < 40 ? value + 48 : value + 56);
}

// Lower case is folded to upper case, so 'a' and 'A' both give 1.
unsigned sixBitTextCode(char c) {
  const unsigned byte = static_cast<unsigned char>(c);
  if (byte >= 'a' && byte <= 'z') return byte - 'a' + 1;
  if (byte >= 64 && byte < 96) return byte - 64;
  if (byte >= 32 && byte < 64) return byte;
  return 0;
}

bool AisBits::appendArmored(std::string_view payload, int fillBits) {
  if (fillBits < 0 || fillBits > 5 || payload.size() * 6 < static_cast<std::size_t>(fillBits))
    return false;
  for (const char c : payload) {
    // All characters are checked before the first bit goes in, so a refused payload changes
    // nothing.
    if (armoredValue(c) < 0) return false;
  }
  bytes_.reserve((size_ + payload.size() * 6 + 7) / 8);
  for (const char c : payload) {
    const unsigned value = static_cast<unsigned>(armoredValue(c));
    for (int bit = 5; bit >= 0; --bit) {
      if (size_ % 8 == 0) bytes_.push_back(0);
      if ((value >> bit) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (size_ % 8));
      ++size_;
    }
  }
  size_ -= static_cast<std::size_t>(fillBits);
  bytes_.resize((size_ + 7) / 8);
  // Fill bits dropped from the last byte read as zero, like bits past the end.
  if (size_ % 8 != 0) bytes_.back() &= static_cast<std::uint8_t>(0xFF00u >> (size_ % 8));
  return true;
}

std::uint32_t AisBits::unsignedAt(std::size_t start, int width) const {
  if (width <= 0) return 0;
  // The (at most five) bytes that hold the field, in one word; bits past the end are zero.
  const std::size_t first = start / 8;
  const std::size_t last = (start + static_cast<std::size_t>(width) - 1) / 8;
  std::uint64_t window = 0;
  for (std::size_t i = first; i <= last; ++i)
    window = (window << 8) | (i < bytes_.size() ? bytes_[i] : 0u);
  // Start 6 and width 4 span bytes 0 and 1: the shift is 16 - 10 = 6.
  const std::size_t shift = (last + 1) * 8 - (start + static_cast<std::size_t>(width));
  return static_cast<std::uint32_t>((window >> shift) & ((std::uint64_t{1} << width) - 1));
}

std::int32_t AisBits::signedAt(std::size_t start, int width) const {
  const std::uint32_t value = unsignedAt(start, width);
  if (width <= 0 || width >= 32) return static_cast<std::int32_t>(value);
  const std::uint32_t sign = 1u << (width - 1);
  // Sign extension: for width 4, 14 ^ 8 is 6, and 6 - 8 is -2.
  return static_cast<std::int32_t>(value ^ sign) - static_cast<std::int32_t>(sign);
}

std::string AisBits::textAt(std::size_t start, std::size_t width) const {
  std::string text;
  for (std::size_t at = start; at + 6 <= start + width; at += 6) {
    const unsigned code = unsignedAt(at, 6);
    text.push_back(static_cast<char>(code < 32 ? code + 64 : code));
  }
  while (!text.empty() && (text.back() == '@' || text.back() == ' ')) text.pop_back();
  return text;
}

void AisBits::append(std::uint32_t value, int width) {
  for (int bit = width - 1; bit >= 0; --bit) {
    if (size_ % 8 == 0) bytes_.push_back(0);
    if ((value >> bit) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (size_ % 8));
    ++size_;
  }
}

std::string AisBits::armored(int& fillBits) const {
  std::string text;
  text.reserve((size_ + 5) / 6);
  for (std::size_t at = 0; at < size_; at += 6) text.push_back(armoredCharacter(unsignedAt(at, 6)));
  // 8 bits take two characters, which leaves 12 - 8 = 4 fill bits.
  fillBits = static_cast<int>(text.size() * 6 - size_);
  return text;
}
