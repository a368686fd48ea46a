// Puts an IEC 61162-450 tag block before each line that goes out:
// "\s:ezerozade,c:UNIXTIME,n:N*hh\", N counting the lines from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TagBlockLines {
 public:
  // bytes: the next bytes of a run of lines, which may end in mid-line (the rest of that line
  // then starts the next call's bytes); unixSeconds: the time the lines carry. An empty line
  // gets no tag block.
  std::string stamp(std::string_view bytes, std::int64_t unixSeconds);

 private:
  std::uint64_t lines_ = 0;
  bool atLineStart_ = true;
};
