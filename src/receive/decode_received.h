#pragma once
// Decodes one received line and posts the descriptions of its sentences.

#include <string_view>

#include "serial/post_target.h"

class NmeaDecoder;

// Decodes every "$"-started piece of line (without line end) in order, each with CR LF added as
// the decoder expects, and posts each description followed by CR LF to panel as Decoded. True
// when a sentence was decoded. A failed decode and an empty description post nothing.
bool decodeReceived(std::string_view line, NmeaDecoder& decoder, PostTarget& target, int panel);
