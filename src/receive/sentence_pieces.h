// Where the receive path finds sentences in a line: every "$" starts one, so "$$GPGGA...", two
// sentences run together, or a binary frame holding 0x24 before a real sentence lose nothing.
#pragma once

#include <string_view>

// Calls onPiece with each "$"-started piece of line, in order: from a "$" up to the next "$" or
// the end of the line. Bytes before the first "$" are not a piece.
template <class OnPiece>
void forEachSentencePiece(std::string_view line, OnPiece&& onPiece) {
  std::size_t start = line.find('$');
  while (start != std::string_view::npos) {
    const std::size_t next = line.find('$', start + 1);
    onPiece(line.substr(start, next == std::string_view::npos ? next : next - start));
    start = next;
  }
}
