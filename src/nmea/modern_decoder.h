// Decoding what today's receivers send (NMEA 0183 2.3 to 4.11), as a layer around NmeaDecoder:
// the checksum is judged at the last "*", whatever the number of fields; the catalogue's types
// decode with the fields later editions added after theirs; the types that came later decode
// too. The catalogue's decoder itself is used unchanged.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/checksum_verdict.h"
#include "nmea/named_fields.h"
#include "nmea/nmea_decoder.h"
#include "nmea/nmea_sentence.h"

struct ModernTypes;

class ModernDecoder {
 public:
  ModernDecoder();
  ~ModernDecoder();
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
  const std::string& lastError() const { return lastError_; }
  // As NmeaDecoder's, for the last framed line and the last decoded one.
  const std::string& receivedMnemonic() const { return receivedMnemonic_; }
  const std::string& parsedMnemonic() const { return parsedMnemonic_; }
  const std::string& talkerCode() const { return talkerCode_; }
  const std::string& talkerName() const { return talkerName_; }
  const std::string& description() const { return description_; }
  // The sentence written back from the decoded values (the catalogue's fields only, for its
  // types); empty before any success.
  std::string encodeParsed() const;
  // The named fields of the last decoded line that the catalogue's type does not have: all of
  // a later type's fields, the added trailing fields of a catalogue type. Their texts stay valid
  // until the next decode.
  std::span<const NamedField> fields() const { return fields_; }

 private:
  bool refuse(std::string_view reason);
  // checksumText: the two digits after the line's last "*", when its verdict is valid.
  bool decodeCatalogueType(NmeaMessage& message, std::string_view body,
                           std::string_view checksumText);
  void finishSuccess(std::string_view mnemonic);

  NmeaDecoder catalogue_;
  std::unique_ptr<ModernTypes> types_;
  NmeaSentence line_;       // the line as received, up to its line end
  std::string normalised_;  // what the catalogue's decoder is given
  const NmeaMessage* parsed_ = nullptr;
  ChecksumVerdict verdict_ = ChecksumVerdict::Missing;
  std::string lastError_;
  std::string receivedMnemonic_;
  std::string parsedMnemonic_;
  std::string talkerCode_;
  std::string talkerName_;
  std::string description_;
  std::vector<NamedField> fields_;
};
