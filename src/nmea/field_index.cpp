#include "nmea/field_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kIndexedFields = FieldIndex::kIndexedFields;

// What the byte-wise pass does with each byte.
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

}  // namespace

// Locals, not members, in the loops: stores through a char pointer may alias members. The
// starts go straight to the index, in the 4-byte stores that field() reads back at once.
void indexFieldsBytewise(std::string_view view, FieldIndex& index) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(view.data());
  const std::size_t length = view.size();
  std::uint32_t* const starts = index.starts;
  starts[0] = 1;
  int indexed = 1;
  int dataFields = 0;
  unsigned checksum = 0;
  bool zeroByte = false;
  std::size_t i = 1;
  for (; i < length; ++i) {
    const unsigned char c = text[i];
    const std::uint8_t kind = kByteClasses[c];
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
  index.checksum = static_cast<std::uint8_t>(checksum);
  // The rest: only the field starts, and the data fields until a "*".
  bool starSeen = false;
  for (; i < length; ++i) {
    const std::uint8_t kind = kByteClasses[text[i]];
    if (kind == kPlain || kind == kLineEnd) continue;
    if (kind == kZero) {
      zeroByte = true;
      continue;
    }
    if (kind == kStar) starSeen = true;
    if (!starSeen) ++dataFields;
    if (indexed < kIndexedFields) starts[indexed++] = static_cast<std::uint32_t>(i + 1);
  }
  index.indexed = indexed;
  index.dataFields = dataFields;
  index.zeroByte = zeroByte;
}

#if defined(__SSE2__)
// Sixteen bytes at a time from index 1. The checksum runs up to the first "*", CR or LF, the data
// fields up to the first "*"; every "," and "*" starts a field. The last block is loaded so
// that it ends at the end of the text (a text shorter than a block is copied into one first),
// and the lanes already seen are masked off.
void indexFieldsSse2(std::string_view view, FieldIndex& index) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(view.data());
  const std::size_t length = view.size();
  std::uint32_t* const starts = index.starts;
  starts[0] = 1;
  int indexed = 1;
  int dataFields = 0;
  bool zeroByte = false;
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
  index.indexed = indexed;
  index.dataFields = dataFields;
  std::uint64_t folded = static_cast<std::uint64_t>(_mm_cvtsi128_si64(blockChecksum)) ^
                         static_cast<std::uint64_t>(
                             _mm_cvtsi128_si64(_mm_unpackhi_epi64(blockChecksum, blockChecksum)));
  folded ^= folded >> 32;
  folded ^= folded >> 16;
  folded ^= folded >> 8;
  index.checksum = static_cast<std::uint8_t>(folded);
  index.zeroByte = zeroByte;
}
#endif
