// The dispatcher: frames a received line, finds its sentence type by mnemonic and decodes it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "nmea/nmea_sentence.h"
#include "nmea/talker_names.h"

class NmeaMessage;
struct DecoderMessages;

class NmeaDecoder {
 public:
  // Builds one message object of each of the 84 sentence types.
  NmeaDecoder();
  ~NmeaDecoder();
  NmeaDecoder(const NmeaDecoder&) = delete;
  NmeaDecoder& operator=(const NmeaDecoder&) = delete;

  // The whole text of the line, taken up to its first zero byte.
  NmeaDecoder& setText(std::string_view text);
  // Starts with "$" and ends with CR LF.
  bool isFramed() const;
  // True when the line was decoded. An unframed line changes nothing; a failure sets
  // lastError and receivedMnemonic only.
  bool decode();

  // "No Error", or the reason of the last failure; empty until a framed line was offered.
  const std::string& lastError() const;
  // The mnemonic of the last line decoded successfully.
  const std::string& parsedMnemonic() const;
  // The mnemonic taken from the last framed line, decoded or not ("P" for proprietary ones).
  const std::string& receivedMnemonic() const;
  // Plain-English description of the last line decoded successfully; empty for most types.
  const std::string& description() const;
  const std::string& talkerCode() const;
  const std::string& talkerName() const;

  // The sentence that the message object of the last successful decode writes from its
  // values, CR LF included; empty before any success.
  std::string encodeParsed() const;

  // The message objects, ascending by mnemonic.
  std::span<NmeaMessage* const> messages() const;
  // The message object of a mnemonic, or null.
  NmeaMessage* find(std::string_view mnemonic) const;

 private:
  // The message objects, the line and the results, in one block that a thread hands on from
  // a destroyed decoder to the next one it makes.
  std::unique_ptr<DecoderMessages> objects;
};
