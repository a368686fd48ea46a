#pragma once
// Decodes one received line and posts the description of its sentence.

#include <string_view>

#include "serial/post_target.h"

class NmeaDecoder;

// Decodes line (without line end) from its first "$", with CR LF added as the decoder expects,
// and posts the description followed by CR LF to panel as Decoded. True when a sentence was
// decoded. A failed decode and an empty description post nothing.
bool decodeReceived(std::string_view line, NmeaDecoder& decoder, PostTarget& target, int panel);
