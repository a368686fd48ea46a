/*
 * Decodes one line piece by piece through decodePiece, which posts the description or refusal and
 * notes any success. When AIS is decoded, a leading tag block is described and cut off first, so
 * that a "!" sentence behind it stands at the front.
 */
#include "receive/decode_received.h"

#include "nmea/tag_block.h"
#include "receive/received_sentence_decoder.h"
#include "receive/sentence_pieces.h"

bool decodeReceived(std::string_view line, ReceivedSentenceDecoder& decoder, PostTarget& target,
                    int panel) {
  bool decoded = false;
  const auto decodePiece = [&](std::string_view piece) {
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
  };
  if (decoder.decodesAis()) {
    TagBlock tag;
    const std::size_t tagLength = readTagBlock(line, tag);
    if (tagLength > 0) {
      target.post(panel, describeTagBlock(tag) + "\r\n", ReceiveTextKind::Decoded, false);
      line.remove_prefix(tagLength);
    }
    // "!A$B" gives "!A" here; without a "$", find() returns npos and substr() takes the whole
    // rest.
    if (!line.empty() && line.front() == '!') decodePiece(line.substr(0, line.find('$')));
  }
  forEachSentencePiece(line, decodePiece);
  return decoded;
}
