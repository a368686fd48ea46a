// The modern decoding (NMEA 0183 2.3 to 4.11): the checksum is judged at the last "*", whatever
// the number of fields, and the line is then decoded by the one decoder under its AtLastStar
// rule: the catalogue's types with the fields later editions added after theirs, the types
// that came later, today's talker names.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "nmea/checksum_verdict.h"
#include "nmea/named_fields.h"
#include "nmea/nmea_decoder.h"

class ModernDecoder {
 public:
  ModernDecoder() = default;
  ModernDecoder(const ModernDecoder&) = delete;
  ModernDecoder& operator=(const ModernDecoder&) = delete;

  // Decodes one line; a trailing CR or LF is ignored, and so is everything from a zero byte
  // on. A framed line (first character "$" or "!") gets a verdict; it decodes when its verdict
  // is valid or missing and its type is known. False for an unframed line, which changes
  // nothing.
  bool decode(std::string_view line);

  // Of the last framed line.
  ChecksumVerdict verdict() const { return verdict_; }
  // "No Error", or the reason of the last refusal ("GGA, Invalid Checksum"); empty until a
  // framed line was offered.
  const std::string& lastError() const {
    return refusedByVerdict_ ? refusal_ : decoder_.lastError();
  }
  // As NmeaDecoder's, for the last framed line and the last decoded one.
  const std::string& receivedMnemonic() const { return receivedMnemonic_; }
  const std::string& parsedMnemonic() const { return decoder_.parsedMnemonic(); }
  const std::string& talkerCode() const { return decoder_.talkerCode(); }
  const std::string& talkerName() const { return decoder_.talkerName(); }
  const std::string& description() const { return decoder_.description(); }
  // The sentence written back from the decoded values (the catalogue's fields only, for its
  // types); empty before any success.
  std::string encodeParsed() const { return decoder_.encodeParsed(); }
  // The named fields of the last decoded line that the catalogue's type does not have: all of
  // a later type's fields, the added trailing fields of a catalogue type. Their texts stay valid
  // until the next decode.
  std::span<const NamedField> fields() const {
    return refusedByVerdict_ ? std::span<const NamedField>() : decoder_.fields();
  }

 private:
  NmeaDecoder decoder_{ChecksumRule::AtLastStar};
  std::string framed_;  // the line as the decoder takes it: "$", the rest, CR LF
  ChecksumVerdict verdict_ = ChecksumVerdict::Missing;
  bool refusedByVerdict_ = false;
  std::string refusal_;
  std::string receivedMnemonic_;
};
