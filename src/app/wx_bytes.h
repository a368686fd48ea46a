#pragma once
// The program's text is single-byte; wxString is Unicode. Every crossing between the two goes
// through ISO-8859-1, which maps each byte to one character and back without loss.

#include <wx/string.h>

#include <string>
#include <string_view>

// The bytes up to the first zero byte (the toolkit refuses texts that hold one).
inline std::string_view untilZeroByte(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

inline wxString bytesToWx(std::string_view bytes) {
  bytes = untilZeroByte(bytes);
  return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// A character beyond ISO-8859-1 (typed by the user) has no byte: it becomes '?'.
inline std::string wxToBytes(const wxString& text) {
  const wxCharBuffer buffer = text.mb_str(wxConvISO8859_1);
  if (buffer.length() > 0 || text.empty()) return std::string(buffer.data(), buffer.length());
  std::string bytes;
  bytes.reserve(text.length());
  for (const wxUniChar character : text) {
    const wxUniChar::value_type code = character.GetValue();
    bytes += code <= 0xFF ? static_cast<char>(code) : '?';
  }
  return bytes;
}
