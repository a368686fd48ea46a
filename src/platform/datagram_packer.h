#pragma once
// Packs what is sent into datagrams of whole lines, each at most kMaxDatagram bytes (what fits
// an Ethernet frame without fragments); a single longer line goes alone in one datagram. The
// unfinished end of a write waits for the rest of its line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxDatagram = 1472;
// The most a UDP datagram can carry; a line longer than that is cut.
inline constexpr std::size_t kLargestDatagram = 65507;

class DatagramPacker {
 public:
  // Takes bytes; returns the datagrams that are ready, in order.
  std::vector<std::string> add(std::string_view bytes);
  // The unfinished end as datagrams of its own (none when nothing is held).
  std::vector<std::string> release();
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};
