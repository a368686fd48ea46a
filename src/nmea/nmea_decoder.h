// The one decoder: frames a received line, finds its sentence type by mnemonic and decodes it,
// by one of two checksum rules. AtFixedField is the original decoding: the catalogue's 84 types,
// each judging the checksum at its fixed field. AtLastStar is the modern decoding's core (see
// ModernDecoder, which judges the checksum before): the later types too, the optional tails
// read and listed by name, today's talker names.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "nmea/checksum_rule.h"
#include "nmea/named_fields.h"
#include "nmea/nmea_sentence.h"
#include "nmea/talker_names.h"

class NmeaMessage;
struct DecoderMessages;

// The mnemonic a line is looked up by: "P" for every proprietary sentence, otherwise the last
// three characters of the address field (all of it when shorter).
std::string_view candidateMnemonic(std::string_view address);

class NmeaDecoder {
 public:
  // Makes a message object of a type the first time a line needs it.
  explicit NmeaDecoder(ChecksumRule rule = ChecksumRule::AtFixedField);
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
  // As decode(), for the line held, framed or not, as the type of mnemonic.
  bool decodeAs(std::string_view mnemonic);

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

  // AtLastStar: the named fields of the last decoded line (empty after a failure); their
  // texts stay valid until the line changes.
  std::span<const NamedField> fields() const;

  // The sentence that the message object of the last successful decode writes from its
  // values, CR LF included; empty before any success.
  std::string encodeParsed() const;

  // The message objects of the catalogue's types, ascending by mnemonic.
  std::span<NmeaMessage* const> messages() const;
  // The message object of a mnemonic, or null; the later types only under AtLastStar.
  NmeaMessage* find(std::string_view mnemonic) const;

 private:
  // The work of decode() and decodeAs(), inlined into both: a call more per line showed in the
  // decoding's time.
  bool decodeAsType(std::string_view mnemonic);

  // The message objects, the line and the results, in one block that a thread hands on from
  // a destroyed decoder to the next one it makes.
  std::unique_ptr<DecoderMessages> objects;
  ChecksumRule rule_;
};
