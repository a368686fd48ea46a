#pragma once
// Holds back the unfinished end of what one peer sent, so that when several peers write at once
// their lines reach the reader whole, one after another.

#include <cstddef>
#include <string>
#include <string_view>

class WholeLines {
 public:
  // An unfinished end longer than this is no line: it goes on at once.
  static constexpr std::size_t kHoldLimit = 4096;

  // Takes bytes; returns what may go on now: everything up to the last line end, or all of it
  // when the unfinished end outgrew the hold limit.
  std::string add(std::string_view bytes);
  // Gives up the unfinished end (the peer went quiet or left).
  std::string release();
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};
