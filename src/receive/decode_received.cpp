#include "receive/decode_received.h"

#include "nmea/nmea_decoder.h"

bool decodeReceived(std::string_view line, NmeaDecoder& decoder, PostTarget& target, int panel) {
  const std::size_t start = line.find('$');
  if (start == std::string_view::npos) return false;
  std::string framed(line.substr(start));
  framed += "\r\n";
  if (!decoder.setText(framed).decode()) return false;
  if (!decoder.description().empty()) {
    target.post(panel, decoder.description() + "\r\n", ReceiveTextKind::Decoded, false);
  }
  return true;
}
