/*
 * Cuts received bytes into lines and hands the sentences in them to the statistics and the live
 * view, either of which may be absent. The caller's decodeLine judges a line first, and the
 * decoder passed beside it then holds the verdict that is counted, so it must be read after that
 * call and before the next. When a line holds several "$" sentences, they are decoded again one by
 * one with ownDecoder_, which leaves the caller's decoder as it was. UBX frames come in by a
 * separate call, already judged.
 */
#include "receive/receive_tap.h"

#include <string>

#include "nmea/tag_block.h"
#include "receive/line_assembler.h"
#include "receive/receiver_view_model.h"
#include "receive/sentence_pieces.h"
#include "receive/sentence_statistics.h"
#include "ubx/ubx_decoder.h"

namespace {

constexpr std::string_view kNotDecodedReason = "Not a $ sentence";

// A "!" line without a "$" sentence in it: an AIS sentence for the modern decoding.
bool isAisLine(std::string_view line) {
  return !line.empty() && line.front() == '!' && line.find('$') == std::string_view::npos;
}

}  // namespace

bool decodeFromFirstDollar(std::string_view line, ReceivedSentenceDecoder& decoder) {
  if (decoder.decodesAis()) {
    line.remove_prefix(tagBlockLength(line));
    if (isAisLine(line)) return decoder.decode(line);
  }
  const std::size_t start = line.find('$');
  // Without a "$" the decoder is not run, so it still holds the result of an earlier sentence.
  return start != std::string_view::npos && decoder.decode(line.substr(start));
}

ReceiveTap::ReceiveTap(SentenceStatistics* statistics, ReceiverViewModel* view,
                       const DecodingSwitches* switches)
    : statistics_(statistics), view_(view), ownDecoder_(switches) {}

void ReceiveTap::feed(LineAssembler& lines, std::string_view chunk,
                      const ReceivedSentenceDecoder& decoder, const DecodeLine& decodeLine) {
  if (statistics_ != nullptr) statistics_->countArrived(chunk.size());
  lines.feed(
      chunk, [&](std::string_view line) { takeLine(line, decodeLine(line), decoder); },
      [&](std::size_t bytes, bool endsLine) {
        if (statistics_ != nullptr) statistics_->countLineEnd(bytes, endsLine);
      });
  // The start of a line that a later "$" shows complete: its sentences count now, the line
  // when it ends.
  lines.releaseFinishedPieces(
      [&](std::string_view start) { takeSentences(start, decodeLine(start), decoder); });
  // What is still unfinished after the whole chunk; it is set anew after each feed, not added up.
  if (statistics_ != nullptr) statistics_->setPending(lines.pendingSize());
}

void ReceiveTap::finish(LineAssembler& lines, const ReceivedSentenceDecoder& decoder,
                        const DecodeLine& decodeLine) {
  lines.finish([&](std::string_view line) { takeLine(line, decodeLine(line), decoder); });
  if (statistics_ != nullptr) statistics_->setPending(0);
}

void ReceiveTap::takeLine(std::string_view line, bool decoded,
                          const ReceivedSentenceDecoder& decoder) {
  if (statistics_ != nullptr) statistics_->countLine(line);
  takeSentences(line, decoded, decoder);
}

void ReceiveTap::takeSentences(std::string_view line, bool decoded,
                               const ReceivedSentenceDecoder& decoder) {
  if (decoder.decodesAis()) line.remove_prefix(tagBlockLength(line));
  // Found after the tag block is cut, because the test below adds it to line.data(); an offset
  // into the uncut line would miss the piece.
  const std::size_t firstDollar = line.find('$');
  if (decoder.decodesAis() && isAisLine(line)) {
    takeSentence(line, decoded, decoder);
    // The type is 0 for a fragment that only joined, so a message in two fragments counts as two
    // sentences but one message.
    if (statistics_ != nullptr && decoded && decoder.aisMessageType() > 0)
      statistics_->countAisMessage(decoder.aisMessageType());
    if (view_ != nullptr && decoder.aisMessage() != nullptr) view_->takeAis(*decoder.aisMessage());
    return;
  }
  // Plain text is no sentence and is not counted as one; a "!" line that was not taken as AIS
  // above counts as refused.
  if (firstDollar == std::string_view::npos) {
    if (!line.empty() && line.front() == '!' && statistics_ != nullptr) {
      statistics_->countSentence(line, {true, kNotDecodedReason});
    }
    return;
  }
  forEachSentencePiece(line, [&](std::string_view piece) {
    // The caller's decode leaves the verdict of the line's last piece in decoder: it is this
    // piece's when the line holds no other. Any other piece is decoded here.
    if (piece.data() == line.data() + firstDollar && piece.size() == line.size() - firstDollar) {
      // With two sentences in a line neither gets here: the first is shorter than the rest of the
      // line and the second starts later.
      takeSentence(piece, decoded, decoder);
    } else {
      takeSentence(piece, decodeFromFirstDollar(piece, ownDecoder_), ownDecoder_);
    }
  });
}

void ReceiveTap::takeSentence(std::string_view sentence, bool decoded,
                              const ReceivedSentenceDecoder& decoder) {
  if (statistics_ != nullptr) {
    statistics_->countSentence(sentence,
                               {!decoded, decoded ? std::string_view() : decoder.lastError()});
  }
  // Refused sentences go to the view too, which makes its own choice by type and checksum.
  if (view_ != nullptr) view_->take(sentence);
}

void ReceiveTap::takeUbxFrame(const UbxFrame& frame, bool decoded, const UbxDecoder& decoder) {
  if (statistics_ != nullptr) {
    statistics_->countUbxFrame(decoder.name(), frame.bytes.size(), frame.checksumValid,
                               {!decoded, decoded ? std::string_view() : decoder.error()});
  }
  if (view_ != nullptr && decoded) view_->takeUbx(decoder.message());
}
