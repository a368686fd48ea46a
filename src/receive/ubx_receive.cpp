/*
 * Separates UBX frames from the other received bytes and reports each frame to the post target and
 * the tap. feed() and finish() wrap the caller's callback and tap in a short-lived Sink, which the
 * splitter calls back with text or frames. The splitter and decoder belong to the stage and so
 * last from one chunk to the next.
 */
#include "receive/ubx_receive.h"

#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"

class UbxReceiveStage::Sink : public UbxStreamSplitter::Sink {
 public:
  Sink(UbxReceiveStage& stage, const OnText& onText, ReceiveTap* tap)
      : stage_(stage), onText_(onText), tap_(tap) {}

  void text(std::string_view bytes) override { onText_(bytes); }

  void frame(const UbxFrame& frame) override {
    UbxDecoder& decoder = stage_.decoder_;
    // Decoding comes first because the description, name and error used below are read from the
    // decoder afterwards.
    const bool decoded = decoder.decode(frame);
    if (stage_.target_ != nullptr) {
      if (decoded) {
        stage_.target_->post(stage_.panel_, ubxDescriptionLine(decoder), ReceiveTextKind::Decoded,
                             false);
      } else if (stage_.switches_ != nullptr && stage_.switches_->showRefused) {
        stage_.target_->post(stage_.panel_,
                             std::string("Refused, checksum ") +
                                 (frame.checksumValid ? "valid" : "invalid") + ": UBX " +
                                 decoder.name() + ", " + decoder.error() + "\r\n",
                             ReceiveTextKind::Refused, false);
      }
    }
    // Outside the target check, so frames are still counted when nothing is posted.
    if (tap_ != nullptr && tap_->enabled()) tap_->takeUbxFrame(frame, decoded, decoder);
  }

 private:
  UbxReceiveStage& stage_;
  const OnText& onText_;
  ReceiveTap* tap_;
};

UbxReceiveStage::UbxReceiveStage(PostTarget* target, int panel, const DecodingSwitches* switches)
    : target_(target), panel_(panel), switches_(switches) {}

void UbxReceiveStage::feed(std::string_view chunk, const OnText& onText, ReceiveTap* tap) {
  Sink sink(*this, onText, tap);
  splitter_.feed(chunk, sink);
}

void UbxReceiveStage::finish(const OnText& onText, ReceiveTap* tap) {
  Sink sink(*this, onText, tap);
  splitter_.finish(sink);
}

std::string ubxDescriptionLine(const UbxDecoder& decoder) {
  std::string line;
  // Without message info the description stands alone, with no name in front.
  if (decoder.info() != nullptr) {
    line = decoder.name();
    line += ": ";
  }
  line += decoder.description();
  line += "\r\n";
  return line;
}
