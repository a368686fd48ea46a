#pragma once
// What the decode thread hands on, besides its posts, while someone watches: counts for the
// statistics and decoded sentences for the live view. It rides along the decode thread's own
// decode of each line and decodes only the sentences that decode did not judge.

#include <atomic>
#include <functional>
#include <string_view>

#include "receive/received_sentence_decoder.h"

class LineAssembler;
class ReceiverViewModel;
class SentenceStatistics;
class UbxDecoder;
struct UbxFrame;

class ReceiveTap {
 public:
  // A line's decode by its caller, which leaves its last sentence's result in decoder.
  using DecodeLine = std::function<bool(std::string_view line)>;

  // Either may be null; they must outlive every feed. Sentences the tap decodes itself are
  // decoded as switches say (the catalogue's decoder without them).
  ReceiveTap(SentenceStatistics* statistics, ReceiverViewModel* view,
             const DecodingSwitches* switches = nullptr);

  // Off, feeds count and hand on nothing (the caller then feeds its lines as before).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  // Cuts chunk into lines (and finished pieces of the unfinished one) as the decode thread does,
  // decodes each with decodeLine, and counts the line, its sentences and its line end.
  void feed(LineAssembler& lines, std::string_view chunk, const ReceivedSentenceDecoder& decoder,
            const DecodeLine& decodeLine);
  // The end of the input: the unfinished line is counted as a line without a line end.
  void finish(LineAssembler& lines, const ReceivedSentenceDecoder& decoder,
              const DecodeLine& decodeLine);
  // A UBX frame found among the bytes, as decoder judged it.
  void takeUbxFrame(const UbxFrame& frame, bool decoded, const UbxDecoder& decoder);

 private:
  void takeLine(std::string_view line, bool decoded, const ReceivedSentenceDecoder& decoder);
  void takeSentences(std::string_view line, bool decoded, const ReceivedSentenceDecoder& decoder);
  void takeSentence(std::string_view sentence, bool decoded,
                    const ReceivedSentenceDecoder& decoder);

  SentenceStatistics* statistics_;
  ReceiverViewModel* view_;
  std::atomic<bool> enabled_ = true;
  ReceivedSentenceDecoder ownDecoder_;
};

// Decodes line from its first "$" with CR LF added, as the receive path does, without posting.
bool decodeFromFirstDollar(std::string_view line, ReceivedSentenceDecoder& decoder);
