#pragma once
// Decodes one received line and posts the descriptions of its sentences.

#include <string_view>

#include "link/post_target.h"

class ReceivedSentenceDecoder;

// Decodes every "$"-started piece of line (without line end) in order, and posts each
// description followed by CR LF to panel as Decoded, with its sentence (PostTarget::postAbout).
// True when a sentence was decoded. A failed decode and an empty description post nothing, unless
// the decoder reports refused sentences: then its refusal is posted as Refused.
bool decodeReceived(std::string_view line, ReceivedSentenceDecoder& decoder, PostTarget& target,
                    int panel);
