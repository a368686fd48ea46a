/*
 * Splits one AIS sentence into its envelope fields without copying: message id and payload stay
 * views into the caller's line, which must outlive them. readAisSentence checks the address with
 * isAisSentence, cuts the body at commas and checks the fields in turn, returning at the first bad
 * one. By then part of the result is already filled in, so it counts only when the returned text
 * is empty.
 */
#include "ais/ais_sentence.h"

#include <array>

namespace {

// A field of one decimal digit within [low, high], else -1.
int digitField(std::string_view field, int low, int high) {
  if (field.size() != 1 || field[0] < '0' || field[0] > '9') return -1;
  const int value = field[0] - '0';
  return value < low || value > high ? -1 : value;
}

}  // namespace

bool isAisSentence(std::string_view line) {
  // The length test comes first, so the fixed positions after it exist.
  if (line.size() < 7 || line[0] != '!' || line[6] != ',') return false;
  const std::string_view mnemonic = line.substr(3, 3);
  return mnemonic == "VDM" || mnemonic == "VDO";
}

std::string_view readAisSentence(std::string_view line, AisSentence& out) {
  if (!isAisSentence(line)) return "not an AIS sentence";
  out.ownShip = line.substr(3, 3) == "VDO";
  std::string_view body = line.substr(
      7, line.rfind('*') == std::string_view::npos ? std::string_view::npos : line.rfind('*') - 7);
  std::array<std::string_view, 6> fields;
  std::size_t count = 0;
  // Empty fields count, so a missing message id still fills its place; text after a seventh
  // field's comma is ignored.
  while (count < fields.size()) {
    const std::size_t comma = body.find(',');
    fields[count++] = body.substr(0, comma);
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  if (count < fields.size()) return "too few fields";
  out.fragments = digitField(fields[0], 1, 9);
  if (out.fragments < 0) return "fragment count not 1 to 9";
  // The count read just above is the upper limit, so fragment 3 of 2 is refused.
  out.fragment = digitField(fields[1], 1, out.fragments);
  if (out.fragment < 0) return "fragment number not 1 to the fragment count";
  out.messageId = fields[2];
  const std::string_view channel = fields[3];
  if (channel.empty() || channel == "A" || channel == "1") {
    out.channel = AisChannel::A;
  } else if (channel == "B" || channel == "2") {
    out.channel = AisChannel::B;
  } else {
    return "radio channel not A, B, 1 or 2";
  }
  out.payload = fields[4];
  out.fillBits = digitField(fields[5], 0, 5);
  if (out.fillBits < 0) return "fill bits not 0 to 5";
  return {};
}
