// Puts an IEC 61162-450 tag block before each line that goes out:
// "\s:ezerozade,c:UNIXTIME,n:N*hh\", N counting the lines from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TagBlockLines {
 public:
  // bytes: whole lines (LF or CR LF ended; an unended last line counts too); unixSeconds: the
  // time the lines carry.
  std::string stamp(std::string_view bytes, std::int64_t unixSeconds);

 private:
  std::uint64_t lines_ = 0;
};
