#pragma once
// The port reader and the decode thread of a link. The reader reads chunks of up to 128 bytes,
// posts each one raw and appends it to a bounded hand-over buffer; the decode thread takes what
// has arrived, joins it into lines and decodes every complete line once, in order.

#include <memory>

#include "link/serial_link.h"

class ReceiveTap;
struct DecodingSwitches;

inline constexpr int kReadChunk = 128;
inline constexpr const char* kParsingEventName = "NMEAParsingEvant";

// Starts the reader and the decode thread on the link's open port; what they show goes to the
// link's target for panel. Without decode (or when the decode thread cannot be created) the
// reader runs alone and hands nothing over. Returns how many of the threads asked for could not
// be created (show kThreadFailedMessage for each); the link stays up either way. The decode
// thread decodes as the switches say (the catalogue's decoder when there are none).
// A tap, when given, is fed by the decode thread while it is enabled; it must outlive the link's
// threads.
int startReceiving(SerialLink& link, int panel, bool decode = true,
                   std::shared_ptr<const DecodingSwitches> switches = nullptr,
                   ReceiveTap* tap = nullptr);
