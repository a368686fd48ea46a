/*
 * Turns a frame into a name and either an English description or an error, kept until the next
 * decode. decode looks the message up, then checks checksum, poll form and length in that order.
 * Only a catalogue message that passes the checks and is no poll reaches its describe function,
 * which can therefore count on a complete fixed part.
 */
#include "ubx/ubx_decoder.h"

#include <cstdio>

namespace {

void appendFormat(std::string& out, const char* format, auto... values) {
  char text[160];
  const int length = std::snprintf(text, sizeof text, format, values...);
  if (length > 0) out.append(text, std::min<std::size_t>(length, sizeof text - 1));
}

}  // namespace

bool isUbxPoll(const UbxMessageInfo& info, std::size_t payloadLength) {
  if (payloadLength == 0) return ubxFixedSize(info) > 0;
  if (info.name == "CFG-PRT") return payloadLength == 1;
  if (info.name == "CFG-MSG") return payloadLength == 2;
  return false;
}

bool UbxDecoder::lengthFits(std::size_t length) const {
  const std::size_t fixed = ubxFixedSize(*message_.info);
  const std::size_t block = ubxBlockSize(*message_.info);
  // Comes first because the subtraction below would wrap for a short payload, and the count field
  // could lie past its end. NAV-SAT with 32 bytes has (32 - 8) / 12 = 2 blocks, so numSvs must be
  // 2.
  if (length < fixed || (block == 0 && length != fixed)) return false;
  if (block == 0) return true;
  if ((length - fixed) % block != 0) return false;
  if (message_.info->countField.empty()) return true;
  return static_cast<std::size_t>(message_.value(message_.info->countField)) ==
         (length - fixed) / block;
}

bool UbxDecoder::decode(const UbxFrame& frame) {
  message_.info = findUbxMessage(frame.messageClass, frame.messageId);
  message_.payload = frame.payload;
  poll_ = false;
  name_.clear();
  description_.clear();
  error_.clear();
  if (message_.info != nullptr) {
    name_.assign(message_.info->name);
  } else {
    name_.assign(ubxMessageName(frame.messageClass, frame.messageId));
  }
  if (!frame.checksumValid) {
    error_.assign("Invalid Checksum");
    return false;
  }
  if (message_.info == nullptr) {
    description_.assign("UBX ");
    description_.append(name_);
    appendFormat(description_, " (0x%02X 0x%02X), %zu bytes", frame.messageClass, frame.messageId,
                 frame.payload.size());
    return true;
  }
  // Has to come before lengthFits: a CFG-MSG poll of 2 bytes would pass there as a message with no
  // rates.
  if (isUbxPoll(*message_.info, frame.payload.size())) {
    poll_ = true;
    description_.assign("Poll request for ");
    if (message_.info->name == "CFG-MSG") {
      description_.append("the rate of ");
      description_.append(ubxMessageName(static_cast<std::uint8_t>(message_.value("msgClass")),
                                         static_cast<std::uint8_t>(message_.value("msgID"))));
    } else {
      description_.append(message_.info->name);
    }
    return true;
  }
  if (!lengthFits(frame.payload.size())) {
    error_.assign(name_);
    appendFormat(error_, ": a length of %zu bytes does not fit the message", frame.payload.size());
    return false;
  }
  message_.info->describe(message_, description_);
  return true;
}
