#include "nmea/field_list.h"

#include "nmea/checksum_verdict.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isSeparator(char c) {
  return c == ',' || c == '*';
}

#if !defined(__SSE2__)
// What the index pass does with each byte.
enum ByteClass : std::uint8_t { kPlain, kComma, kStar, kLineEnd, kZero };

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  classes[static_cast<unsigned char>(',')] = kComma;
  classes[static_cast<unsigned char>('*')] = kStar;
  classes[static_cast<unsigned char>('\r')] = kLineEnd;
  classes[static_cast<unsigned char>('\n')] = kLineEnd;
  classes[0] = kZero;
  return classes;
}();
#endif

}  // namespace

FieldReader::FieldReader(const NmeaSentence& sentence) : text_(sentence.text()) {
  // Locals, not members, in the loops: stores through a char pointer may alias members. The
  // starts go straight to the member, in the 4-byte stores that field() reads back at once.
  const unsigned char* text = reinterpret_cast<const unsigned char*>(text_.data());
  const std::size_t length = text_.size();
  std::uint32_t* const starts = starts_;
  starts[0] = 1;
  int indexed = 1;
  int dataFields = 0;
  unsigned checksum = 0;
  bool zeroByte = false;
#if defined(__SSE2__)
  // Sixteen bytes at a time from index 1. The checksum runs up to the first "*", CR or LF, the
  // data fields up to the first "*"; every "," and "*" starts a field. The last block is
  // loaded so that it ends at the end of the text (a text shorter than a block is copied into
  // one first), and the lanes already seen are masked off.
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  const __m128i laneNumbers = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i blockChecksum = _mm_setzero_si128();
  bool checksumOpen = true;
  bool starSeen = false;
  // Appends the starts of the fields after the separators in `bits` (lanes of a block whose
  // lane 0 is text index `base`); returns how many there were.
  auto addStarts = [&](unsigned bits, std::size_t base) {
    const int before = indexed;
    for (; bits != 0; bits &= bits - 1) {
      starts[indexed++] = static_cast<std::uint32_t>(base + std::countr_zero(bits) + 1);
    }
    const int added = indexed - before;
    indexed = std::min(indexed, kIndexedFields);
    return added;
  };
  for (std::size_t at = 1; at < length; at += 16) {
    // The usual block: whole, before any "*", CR or LF.
    if (checksumOpen && at + 16 <= length) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i stops = _mm_or_si128(
          _mm_cmpeq_epi8(block, star),
          _mm_or_si128(_mm_cmpeq_epi8(block, carriageReturn), _mm_cmpeq_epi8(block, lineFeed)));
      if (_mm_movemask_epi8(stops) == 0) {
        blockChecksum = _mm_xor_si128(blockChecksum, block);
        zeroByte |= _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0;
        dataFields +=
            addStarts(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma))), at);
        continue;
      }
    }
    // Any other block: the lanes from `at` on, up to the end of the text.
    __m128i block;
    std::size_t base = at;  // the text index of lane 0
    if (at + 16 <= length) {
      block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    } else if (length >= 16) {
      base = length - 16;
      block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base));
    } else {
      unsigned char padded[16] = {};
      std::memcpy(padded, text, length);
      base = 0;
      block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
    }
    const int firstLane = static_cast<int>(at - base);
    const int endLane = static_cast<int>(std::min<std::size_t>(length - base, 16));
    const unsigned lanes = ((1u << endLane) - 1) & ~((1u << firstLane) - 1);
    auto lanesOf = [&](__m128i equal) {
      return static_cast<unsigned>(_mm_movemask_epi8(equal)) & lanes;
    };
    const unsigned stars = lanesOf(_mm_cmpeq_epi8(block, star));
    const unsigned commas = lanesOf(_mm_cmpeq_epi8(block, comma));
    zeroByte |= lanesOf(_mm_cmpeq_epi8(block, zero)) != 0;
    if (checksumOpen) {
      const unsigned stops = stars | lanesOf(_mm_or_si128(_mm_cmpeq_epi8(block, carriageReturn),
                                                          _mm_cmpeq_epi8(block, lineFeed)));
      const int checksumEnd = stops != 0 ? std::countr_zero(stops) : endLane;
      const __m128i summed = _mm_and_si128(
          _mm_cmpgt_epi8(laneNumbers, _mm_set1_epi8(static_cast<char>(firstLane - 1))),
          _mm_cmplt_epi8(laneNumbers, _mm_set1_epi8(static_cast<char>(checksumEnd))));
      blockChecksum = _mm_xor_si128(blockChecksum, _mm_and_si128(block, summed));
      checksumOpen = stops == 0;
    }
    // The commas before the first "*" are data fields; they come first in lane order.
    unsigned dataCommas = 0;
    if (!starSeen) {
      dataCommas = stars != 0 ? commas & ((1u << std::countr_zero(stars)) - 1) : commas;
      starSeen = stars != 0;
    }
    dataFields += addStarts(dataCommas, base);
    addStarts((commas | stars) & ~dataCommas, base);
  }
  std::uint64_t folded = static_cast<std::uint64_t>(_mm_cvtsi128_si64(blockChecksum)) ^
                         static_cast<std::uint64_t>(
                             _mm_cvtsi128_si64(_mm_unpackhi_epi64(blockChecksum, blockChecksum)));
  folded ^= folded >> 32;
  folded ^= folded >> 16;
  folded ^= folded >> 8;
  checksum = static_cast<std::uint8_t>(folded);
#else
  std::size_t i = 1;
  for (; i < length; ++i) {
    unsigned char c = text[i];
    std::uint8_t kind = kByteClasses[c];
    if (kind == kPlain) {
      checksum ^= c;
      continue;
    }
    if (kind == kStar || kind == kLineEnd) break;
    checksum ^= c;
    if (kind == kZero) {
      zeroByte = true;
      continue;
    }
    ++dataFields;
    if (indexed < kIndexedFields) starts[indexed++] = static_cast<std::uint32_t>(i + 1);
  }
  // The rest: only the field starts, and the data fields until a "*".
  bool starSeen = false;
  for (; i < length; ++i) {
    std::uint8_t kind = kByteClasses[text[i]];
    if (kind == kPlain || kind == kLineEnd) continue;
    if (kind == kZero) {
      zeroByte = true;
      continue;
    }
    if (kind == kStar) starSeen = true;
    if (!starSeen) ++dataFields;
    if (indexed < kIndexedFields) starts[indexed++] = static_cast<std::uint32_t>(i + 1);
  }
#endif
  indexed_ = indexed;
  // Every field of the index ends before the next start; the last one at the end of the text
  // when no separator was left out of the index.
  starts_[indexed] = static_cast<std::uint32_t>(length + 1);
  cutFields_ = zeroByte || length == 0 ? 0 : indexed < kIndexedFields ? indexed : indexed - 1;
  dataFieldCount_ = dataFields;
  checksum_ = static_cast<std::uint8_t>(checksum);
  zeroByte_ = zeroByte;
}

std::string_view FieldReader::scannedField(int n) const {
  if (n < 0) return {};
  std::size_t start = 0;
  if (n < indexed_) {
    start = starts_[n];
    if (!zeroByte_) {
      // Without zero bytes a field ends right before the next field's start, or at the end.
      if (n + 1 < indexed_) return text_.substr(start, starts_[n + 1] - 1 - start);
      if (indexed_ < kIndexedFields) return start < text_.size() ? text_.substr(start) : "";
    }
  } else if (indexed_ < kIndexedFields) {
    return {};  // fewer separators than n
  } else {
    // Beyond the index: count on from the last indexed field.
    int count = kIndexedFields - 1;
    start = starts_[count];
    while (count < n && start < text_.size()) {
      if (isSeparator(text_[start])) ++count;
      ++start;
    }
    if (count != n) return {};
  }
  if (start >= text_.size()) return {};
  std::size_t end = start;
  while (end < text_.size() && !isSeparator(text_[end]) && text_[end] != '\0') ++end;
  return text_.substr(start, end - start);
}

NmeaFlag FieldReader::checksumStateAt(int n) const {
  std::string_view checkField = field(n);
  if (checkField.empty()) return NmeaFlag::Unset;
  // The usual field, two hex digits and then no third ("47\r\n"), reads without hexValue.
  const int high = hexDigitValue(checkField[0]);
  const int low = checkField.size() > 1 ? hexDigitValue(checkField[1]) : -1;
  if (high >= 0 && low >= 0 && (checkField.size() == 2 || hexDigitValue(checkField[2]) < 0)) {
    return high * 16 + low == checksum_ ? NmeaFlag::No : NmeaFlag::Yes;
  }
  return hexValue(checkField) == checksum_ ? NmeaFlag::No : NmeaFlag::Yes;
}

void FieldWriter::hex(int, std::uint32_t member) {
  std::string written;
  appendHex(written, member, 4);
  sentence_.append(std::string_view(written));
}
