// Bytes as JSON text: the system is single-byte, JSON is UTF-8.
#pragma once

#include <string>
#include <string_view>

// Each byte becomes the code point of the same number, so that bytes 0x80-0xFF survive as
// U+0080-U+00FF and the output is always valid UTF-8.
std::string latin1ToUtf8(std::string_view bytes);
// The way back, for UTF-8 text read from a JSON file: false when the text is not valid UTF-8
// or holds a character beyond U+00FF, which no byte stands for.
bool utf8ToLatin1(std::string_view text, std::string& bytes);
