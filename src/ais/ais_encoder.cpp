/*
 * Writes a message's named fields into bits by following the type table, then armors the bits and
 * cuts them into sentences. encodeAisMessage goes through the rows in order and fills gaps with
 * zeros, so each field lands at its start bit; write chooses the scaling by field kind.
 * aisSentences works on any bits, whether or not they came from encodeAisMessage.
 */
#include "ais/ais_encoder.h"

#include <cmath>
#include <cstdio>

#include "ais/ais_message_table.h"
#include "nmea/nmea_checksum.h"

namespace {

constexpr std::size_t kPayloadPerSentence = 60;

// A negative value wraps to its two's complement, and append then keeps the low bits: -1 in an
// 8-bit field becomes 0xFF.
std::uint32_t rounded(double value) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::lround(value)));
}

// The indicator is 4.733 times the square root of the rate, with the rate's sign: 20 degrees per
// minute gives 21.17, written as 21. Magnitudes from 127 up are taken as codes and pass without
// scaling, so -128 stays -128.
std::uint32_t turnIndicatorOf(double degreesPerMinute) {
  if (std::fabs(degreesPerMinute) >= 127) return rounded(degreesPerMinute);
  return rounded(std::copysign(4.733 * std::sqrt(std::fabs(degreesPerMinute)), degreesPerMinute));
}

// Text longer than the field is cut; shorter text is filled with code 0, which is "@".
void appendText(AisBits& bits, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width / 6; ++i)
    bits.append(i < text.size() ? sixBitTextCode(text[i]) : 0u, 6);
}

// Reads "a-b..." numbers of a time text; fields it lacks are 0.
void appendNumbers(AisBits& bits, std::string_view text, std::initializer_list<int> widths) {
  // Any run of non-digits ends a number, so "05-14 12:30" gives 5, 14, 12 and 30. There is room
  // for six numbers, so widths may list at most six.
  unsigned values[6] = {};
  std::size_t count = 0;
  unsigned value = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      inNumber = true;
    } else if (inNumber) {
      if (count < 6) values[count++] = value;
      value = 0;
      inNumber = false;
    }
  }
  // A number at the very end of the text has no separator after it to store it.
  if (inNumber && count < 6) values[count++] = value;
  std::size_t i = 0;
  for (const int width : widths) bits.append(values[i++], width);
}

void write(const AisMessage& message, const AisFieldRow& row, AisBits& bits) {
  using K = AisFieldKind;
  const AisValue* value = message.find(row.name);
  const double number = value != nullptr ? value->number : 0.0;
  const std::string_view text = value != nullptr ? std::string_view(value->text) : "";
  switch (row.kind) {
    case K::Unsigned:
    case K::Signed:
    case K::Flag:
      bits.append(rounded(number), row.width);
      break;
    case K::Tenths:
      bits.append(rounded(number * 10.0), row.width);
      break;
    // Degrees become ten-thousandths of a minute: 48.5 is written as 29100000. The coarse kind
    // below uses tenths of a minute, so 48.5 is 29100.
    case K::Coordinate:
      bits.append(rounded(number * 600000.0), row.width);
      break;
    case K::CoarseCoordinate:
      bits.append(rounded(number * 600.0), row.width);
      break;
    case K::Turn:
      bits.append(turnIndicatorOf(number), row.width);
      break;
    case K::Text:
      appendText(bits, text, row.width);
      break;
    case K::TextToEnd:
      // The width comes from the text itself, so nothing is cut or padded.
      appendText(bits, text, text.size() * 6);
      break;
    case K::Timestamp:
      appendNumbers(bits, text, {14, 4, 5, 5, 6, 6});
      break;
    case K::Eta:
      appendNumbers(bits, text, {4, 5, 5, 6});
      break;
    case K::NameExtension:  // not written: names are cut to the field's 20 characters
      break;
  }
}

}  // namespace

bool encodeAisMessage(const AisMessage& message, AisBits& out) {
  const AisTypeRow* type = aisTypeRow(message.type, static_cast<int>(message.number("partno")));
  if (type == nullptr) return false;
  // Cleared only once the type is known, so a refused message leaves out as it was.
  out.clear();
  for (const AisFieldRow& row : aisHeaderFields()) write(message, row, out);
  for (const AisFieldRow& row :
       aisFieldsOf(*type, static_cast<std::uint32_t>(message.number("mmsi")))) {
    if (row.kind == AisFieldKind::NameExtension) continue;
    // Spare bits between fields stay zero.
    while (out.size() < row.start) out.append(0, 1);
    write(message, row, out);
  }
  while (out.size() < type->minimumBits) out.append(0, 1);
  return true;
}

std::vector<std::string> aisSentences(const AisBits& bits, const AisSentenceOptions& options) {
  int fillBits = 0;
  const std::string payload = bits.armored(fillBits);
  // Rounds up, so 61 characters take two sentences; an empty payload still takes one.
  const std::size_t count =
      std::max<std::size_t>(1, (payload.size() + kPayloadPerSentence - 1) / kPayloadPerSentence);
  std::vector<std::string> sentences;
  for (std::size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    std::string sentence = options.ownShip ? "!AIVDO," : "!AIVDM,";
    sentence += std::to_string(count) + "," + std::to_string(i + 1) + ",";
    if (count > 1) sentence += std::to_string(options.messageId);
    sentence.append(",").push_back(options.channel);
    sentence.append(",").append(payload.substr(i * kPayloadPerSentence, kPayloadPerSentence));
    // Only the last sentence can end in padding; the ones before it carry 60 full characters.
    sentence.append(",").append(std::to_string(last ? fillBits : 0));
    char sum[4];
    // The checksum covers what follows the "!" up to, but not including, the "*".
    std::snprintf(sum, sizeof sum, "*%02X", nmeaChecksum(std::string_view(sentence).substr(1)));
    sentences.push_back(sentence + sum);
  }
  return sentences;
}
