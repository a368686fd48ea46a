#include "receive/decode_received.h"

#include "receive/received_sentence_decoder.h"

bool decodeReceived(std::string_view line, ReceivedSentenceDecoder& decoder, PostTarget& target,
                    int panel) {
  const std::size_t start = line.find('$');
  if (start == std::string_view::npos) return false;
  if (!decoder.decode(line.substr(start))) {
    if (!decoder.refusal().empty()) {
      target.post(panel, decoder.refusal() + "\r\n", ReceiveTextKind::Refused, false);
    }
    return false;
  }
  if (!decoder.description().empty()) {
    target.post(panel, decoder.description() + "\r\n", ReceiveTextKind::Decoded, false);
  }
  return true;
}
