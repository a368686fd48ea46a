#include "receive/decode_received.h"

#include "receive/received_sentence_decoder.h"
#include "receive/sentence_pieces.h"

bool decodeReceived(std::string_view line, ReceivedSentenceDecoder& decoder, PostTarget& target,
                    int panel) {
  bool decoded = false;
  forEachSentencePiece(line, [&](std::string_view piece) {
    if (!decoder.decode(piece)) {
      if (!decoder.refusal().empty()) {
        target.postAbout(panel, decoder.refusal() + "\r\n", ReceiveTextKind::Refused, piece);
      }
      return;
    }
    decoded = true;
    if (!decoder.description().empty()) {
      target.postAbout(panel, decoder.description() + "\r\n", ReceiveTextKind::Decoded, piece);
    }
  });
  return decoded;
}
