/*
 * Gathers written bytes in held_ until a line end arrives, then cuts the finished lines into
 * datagrams, in order. add() leaves the part after the last line end in held_; release() hands
 * that part out too and empties held_.
 */
#include "platform/datagram_packer.h"

#include <algorithm>

namespace {

// Cuts text (whole lines, or a final piece without its end) into datagrams.
void pack(std::string_view text, std::vector<std::string>& datagrams) {
  std::string current;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(0, length);
    text.remove_prefix(length);
    // Lines of 1000 and 600 bytes make 1600, over 1472, so the first goes out and the second
    // starts anew. Flushing before the long-line case keeps the order.
    if (current.size() + line.size() > kMaxDatagram && !current.empty()) {
      datagrams.push_back(std::move(current));
      current.clear();
    }
    if (line.size() > kMaxDatagram) {
      while (!line.empty()) {
        const std::size_t piece = std::min(line.size(), kLargestDatagram);
        datagrams.emplace_back(line.substr(0, piece));
        line.remove_prefix(piece);
      }
      continue;
    }
    current.append(line);
  }
  if (!current.empty()) datagrams.push_back(std::move(current));
}

}  // namespace

std::vector<std::string> DatagramPacker::add(std::string_view bytes) {
  held_.append(bytes);
  std::vector<std::string> datagrams;
  const std::size_t lastEnd = held_.rfind('\n');
  if (lastEnd == std::string::npos) {
    // Without this limit, input with no line end would make held_ grow without bound.
    if (held_.size() > kLargestDatagram) return release();
    return datagrams;
  }
  pack(std::string_view(held_).substr(0, lastEnd + 1), datagrams);
  held_.erase(0, lastEnd + 1);
  return datagrams;
}

std::vector<std::string> DatagramPacker::release() {
  std::vector<std::string> datagrams;
  pack(held_, datagrams);
  held_.clear();
  return datagrams;
}
