#include "nmea/time_messages.h"

bool ZdaMessage::decode(const NmeaSentence& sentence) {
  if (!PatternMessage::decode(sentence)) return false;
  const ClockTime clock = clockPairsOf(utc);
  dateTime = localDateTime(year, month, day, clock.hours, clock.minutes, clock.seconds);
  return true;
}
