/*
 * Cuts the bytes at each newline and stamps only a piece that begins a line, so a line spread over
 * several calls gets at most one tag block.
 */
#include "transmit/tag_block_lines.h"

#include "nmea/tag_block_writer.h"

std::string TagBlockLines::stamp(std::string_view bytes, std::int64_t unixSeconds) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const std::string time = std::to_string(unixSeconds);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end == std::string_view::npos ? end : end + 1);
    bytes.remove_prefix(line.size());
    if (atLineStart_ && line != "\n" && line != "\r\n" && line != "\r") {
      out += tagBlockPrefix("s:ezerozade,c:" + time + ",n:" + std::to_string(++lines_));
    }
    // A piece without its newline leaves the next call in mid-line.
    atLineStart_ = line.back() == '\n';
    out.append(line);
  }
  return out;
}
