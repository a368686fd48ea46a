// Where each field of a sentence's text starts, found in one pass that also counts the data
// fields and sums the bytes the original checksum covers (from index 1 to the first "*", CR or
// LF): the pass loads them anyway, and a second pass for the checksum cost the original
// decoding a tenth of its time. Two passes build the same index: SSE2, sixteen bytes at a
// time, where the machine has it, and byte by byte elsewhere; tests run both on the same texts
// and hold the checksum against nmeaChecksum.
#pragma once

#include <cstdint>
#include <string_view>

struct FieldIndex {
  static constexpr int kIndexedFields = 48;

  // Index of the first character of each field, from field 0 (index 1) on. A pass may write
  // one block's separators beyond kIndexedFields before it drops them.
  std::uint32_t starts[kIndexedFields + 16];
  int indexed = 0;     // the starts kept, at most kIndexedFields
  int dataFields = 0;  // the "," before the first "*"
  std::uint8_t checksum = 0;
  bool zeroByte = false;  // a zero byte ends its field early
};

void indexFieldsBytewise(std::string_view text, FieldIndex& index);
#if defined(__SSE2__)
void indexFieldsSse2(std::string_view text, FieldIndex& index);
#endif

inline void indexFields(std::string_view text, FieldIndex& index) {
#if defined(__SSE2__)
  indexFieldsSse2(text, index);
#else
  indexFieldsBytewise(text, index);
#endif
}
