/*
 * Gathers bytes in pending_ until CR or LF; after an overflow dropping_ skips the rest of that
 * line, across chunks if need be.
 */
#include "receive/line_assembler.h"

void LineAssembler::feed(std::string_view chunk,
                         const std::function<void(std::string_view)>& onLine) {
  while (!chunk.empty()) {
    const std::size_t end = chunk.find_first_of("\r\n");
    const std::string_view part = chunk.substr(0, end);
    if (!dropping_) {
      if (pending_.size() + part.size() > kMaxLine) {
        pending_.clear();
        dropping_ = true;
      } else {
        pending_.append(part);
      }
    }
    if (end == std::string_view::npos) return;
    if (!dropping_ && !pending_.empty()) onLine(pending_);
    pending_.clear();
    dropping_ = false;
    chunk.remove_prefix(end + 1);
  }
}

void LineAssembler::releaseFinishedPieces(const std::function<void(std::string_view)>& onPiece) {
  if (dropping_) return;
  const std::size_t last = pending_.rfind('$');
  // A "$" at 0 starts the sentence still arriving. For "$A$B" last is 2: "$A" is handed out and
  // "$B" stays.
  if (last == std::string::npos || last == 0) return;
  onPiece(std::string_view(pending_).substr(0, last));
  pending_.erase(0, last);
}
