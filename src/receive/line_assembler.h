#pragma once
// Cuts received bytes into lines. A line ends at LF or CR (so CR LF, LF and bare CR streams all
// work; the empty lines between a CR and its LF are skipped). The unfinished end of one chunk
// is joined to the next chunk. A line that grows past kMaxLine bytes without an end is dropped
// whole, the rest of it included.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class LineAssembler {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  // Calls onLine with every line completed by chunk, in order, without its line end.
  void feed(std::string_view chunk, const std::function<void(std::string_view)>& onLine);
  // Hands the unfinished line's start to onPiece when a later "$" shows that it is complete (a
  // sentence sent without its line end), and keeps only the rest from that "$" on.
  void releaseFinishedPieces(const std::function<void(std::string_view)>& onPiece);

  std::size_t pendingSize() const { return pending_.size(); }

 private:
  std::string pending_;
  bool dropping_ = false;
};
