#include "receive/decode_received.h"

#include <string>

#include "nmea/nmea_decoder.h"
#include "receive/sentence_pieces.h"

bool decodeReceived(std::string_view line, NmeaDecoder& decoder, PostTarget& target, int panel) {
  bool decoded = false;
  std::string framed;
  forEachSentencePiece(line, [&](std::string_view piece) {
    framed.assign(piece).append("\r\n");
    if (!decoder.setText(framed).decode()) return;
    decoded = true;
    if (!decoder.description().empty()) {
      target.post(panel, decoder.description() + "\r\n", ReceiveTextKind::Decoded, false);
    }
  });
  return decoded;
}
