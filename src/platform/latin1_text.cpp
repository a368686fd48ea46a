/*
 * Converts between single bytes and UTF-8 one character at a time, each direction undoing the
 * other.
 */
#include "platform/latin1_text.h"

std::string latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      // The top two bits go into the lead byte, the low six into the second: 0xE9 becomes 0xC3
      // 0xA9.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

bool utf8ToLatin1(std::string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      continue;
    }
    // Two-byte forms of U+0080 to U+00FF only: lead 0xC2 or 0xC3.
    if ((lead != 0xC2 && lead != 0xC3) || at + 1 == text.size()) return false;
    const auto next = static_cast<unsigned char>(text[++at]);
    // A second byte must have the form 10xxxxxx; on failure bytes keeps what was converted so far.
    if ((next & 0xC0) != 0x80) return false;
    bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
  }
  return true;
}
