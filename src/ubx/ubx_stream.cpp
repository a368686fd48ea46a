/*
 * Splits a mixed byte stream into frames and text, keeping an unfinished frame between calls. feed
 * scans the new bytes, joined to what was kept, and finish scans the remainder with nothing more
 * to wait for. The sink gets views into the scanned buffer, so bytes are dropped only after the
 * scan.
 */
#include "ubx/ubx_stream.h"

namespace {

void textIfAny(UbxStreamSplitter::Sink& sink, std::string_view data, std::size_t from,
               std::size_t to) {
  if (to > from) sink.text(data.substr(from, to - from));
}

}  // namespace

// The search starts at the second byte, or the frame's own sync would always match.
bool ubxFrameIsReread(const UbxFrame& frame) {
  // A frame cut short holds the start of what followed it. A frame with only a wrong byte holds
  // no sentence or sync: it goes whole.
  const std::string_view rest = frame.bytes.substr(1);
  return !frame.checksumValid && (rest.find('$') != std::string_view::npos ||
                                  rest.find("\xB5\x62") != std::string_view::npos);
}

std::size_t UbxStreamSplitter::scan(std::string_view data, bool final, Sink& sink) {
  std::size_t textStart = 0;
  std::size_t pos = 0;
  // textStart marks the first byte not yet handed on, pos where the next sync is sought.
  while (pos < data.size()) {
    const std::size_t sync = data.find(static_cast<char>(kUbxSync1), pos);
    if (sync == std::string_view::npos) break;
    pos = sync + 1;
    const std::size_t available = data.size() - sync;
    // More bytes are needed for a lone first sync byte, an incomplete header, or an accepted
    // length not yet all there: length 4 needs 12 bytes.
    const bool needMore =
        (available < 2) || (static_cast<unsigned char>(data[sync + 1]) == kUbxSync2 &&
                            (available < kUbxHeaderSize ||
                             (ubxReadUnsigned(data, sync + 4, 2) <= kUbxMaxPayload &&
                              available < ubxReadUnsigned(data, sync + 4, 2) + kUbxOverhead)));
    if (needMore) {
      if (final) continue;  // cut off at the end: text
      textIfAny(sink, data, textStart, sync);
      return sync;
    }
    // The length is read only after a full sync, and needMore has then ensured a whole header.
    if (static_cast<unsigned char>(data[sync + 1]) != kUbxSync2 ||
        ubxReadUnsigned(data, sync + 4, 2) > kUbxMaxPayload) {
      continue;
    }
    UbxFrame frame;
    readUbxFrame(data.substr(sync), frame);
    textIfAny(sink, data, textStart, sync);
    sink.frame(frame);
    if (ubxFrameIsReread(frame)) {
      // pos is already sync + 1, so frames inside the damaged one are found too.
      textStart = sync + 1;
    } else {
      pos = sync + frame.bytes.size();
      textStart = pos;
    }
  }
  textIfAny(sink, data, textStart, data.size());
  return data.size();
}

void UbxStreamSplitter::feed(std::string_view chunk, Sink& sink) {
  // With nothing kept, the chunk is scanned in place and only its unfinished tail is copied.
  if (pending_.empty()) {
    const std::size_t used = scan(chunk, false, sink);
    pending_.assign(chunk.substr(used));
    return;
  }
  pending_.append(chunk);
  const std::size_t used = scan(pending_, false, sink);
  pending_.erase(0, used);
}

void UbxStreamSplitter::finish(Sink& sink) {
  scan(pending_, true, sink);
  pending_.clear();
}
