/*
 * Trims a line, judges its checksum, then hands decoder_ a rebuilt copy; an Invalid verdict stops
 * before that, so decoder_ keeps its previous result.
 */
#include "nmea/modern_decoder.h"

bool ModernDecoder::decode(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (!isFramedLine(line)) return false;
  verdict_ = checksumVerdictOf(line);
  // With neither comma nor star, npos - 1 is still a huge count and substr takes the whole rest.
  const std::string_view address = line.substr(1, line.find_first_of(",*", 1) - 1);
  const std::string_view mnemonic = candidateMnemonic(address);
  if (receivedMnemonic_ != mnemonic) receivedMnemonic_.assign(mnemonic);
  refusedByVerdict_ = verdict_ == ChecksumVerdict::Invalid;
  if (refusedByVerdict_) {
    refusal_.assign(receivedMnemonic_).append(", Invalid Checksum");
    return false;
  }
  // "!" lines are read as "$" lines.
  framed_.assign("$").append(line.substr(1)).append("\r\n");
  return decoder_.setText(framed_).decodeAs(mnemonic);
}
