/*
 * Adds AIS results and tag blocks to a line's JSON. addAisKeys runs the sentence through the
 * caller's decoder, whose state carries fragments from call to call, and lets the outcome decide
 * which keys are written. tagBlockJson stands apart and needs no decoder.
 */
#include "cli/ais_json.h"

#include <string>

#include "ais/ais_descriptions.h"
#include "nmea/modern_talker_names.h"
#include "platform/latin1_text.h"

namespace {

nlohmann::ordered_json valueOf(const AisValue& value) {
  switch (value.kind) {
    case AisValue::Kind::Flag:
      return value.number != 0;
    case AisValue::Kind::Integer:
      return static_cast<std::int64_t>(value.number);
    case AisValue::Kind::Real:
      return value.number;
    case AisValue::Kind::Text:
      break;
  }
  // JSON strings must be UTF-8, and the text is single-byte.
  return latin1ToUtf8(value.text);
}

bool isWholeNumber(std::string_view text) {
  // At most 18 digits, so that std::stoll in tagBlockJson cannot overflow: a 64-bit integer holds
  // any 18-digit number. Longer ones, signed ones and empty values stay text.
  return !text.empty() && text.size() <= 18 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void addAisKeys(nlohmann::ordered_json& object, std::string_view sentence, AisDecoder& decoder) {
  const AisDecoder::Outcome outcome = decoder.decode(sentence);
  if (outcome == AisDecoder::Outcome::NotAis) return;
  // "!AIVDM" gives the mnemonic "VDM" here and the talker "AI" below.
  const std::string mnemonic(sentence.substr(3, 3));
  // ok is left as the caller set it; only the reason is replaced.
  if (outcome == AisDecoder::Outcome::Refused) {
    object["error"] = latin1ToUtf8(mnemonic + ", " + decoder.error());
    return;
  }
  const std::string talker(sentence.substr(1, 2));
  std::string talkerName;
  assignModernTalkerName(talkerName, talker);
  // Replaces what the general decoder left under these keys, so decodeLineAsJson must call this
  // after commonKeys.
  object["ok"] = true;
  object["error"] = "No Error";
  object["mnemonic"] = mnemonic;
  object["talker"] = talker;
  object["talkerName"] = latin1ToUtf8(talkerName);
  nlohmann::ordered_json ais = nlohmann::ordered_json::object();
  if (outcome == AisDecoder::Outcome::Fragment) {
    object["description"] = "AIS fragment " + std::to_string(decoder.sentence().fragment) + " of " +
                            std::to_string(decoder.sentence().fragments);
    ais["fragment"] = decoder.sentence().fragment;
    ais["fragments"] = decoder.sentence().fragments;
  } else {
    const AisMessage& message = decoder.message();
    object["description"] = latin1ToUtf8(describeAisMessage(message));
    for (const AisValue& value : message.values) ais[std::string(value.name)] = valueOf(value);
    if (!message.error.empty()) ais["error"] = message.error;
  }
  object["ais"] = std::move(ais);
}

nlohmann::ordered_json tagBlockJson(const TagBlock& block) {
  nlohmann::ordered_json tag = nlohmann::ordered_json::object();
  for (const TagBlockParameter& item : block.items) {
    const std::string key(1, item.code);
    if ((item.code == 'c' || item.code == 'n') && isWholeNumber(item.value)) {
      tag[key] = std::stoll(std::string(item.value));
    } else {
      tag[key] = latin1ToUtf8(item.value);
    }
  }
  tag["checksum"] = checksumVerdictName(block.checksum);
  return tag;
}
