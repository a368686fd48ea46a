#pragma once
// The port reader and the decode thread of a link. The reader reads chunks of up to 128 bytes,
// posts each one raw and appends it to a bounded hand-over buffer; the decode thread takes what
// has arrived, joins it into lines and decodes every complete line once, in order.

#include "serial/serial_link.h"

inline constexpr int kReadChunk = 128;
inline constexpr const char* kParsingEventName = "NMEAParsingEvant";

// Starts the reader and the decode thread on the link's open port; what they show goes to the
// link's target for panel. Without decode (or when the decode thread cannot be created) the
// reader runs alone and hands nothing over. Returns how many of the threads asked for could not
// be created (show kThreadFailedMessage for each); the link stays up either way.
int startReceiving(SerialLink& link, int panel, bool decode = true);
