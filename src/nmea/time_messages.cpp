/*
 * Extends the pattern decoding of ZDA with a combined date-time, computed after the separate
 * fields have been read.
 */
#include "nmea/time_messages.h"

bool ZdaMessage::decodeFrom(FieldReader& reader) {
  if (!PatternMessage::decodeFrom(reader)) return false;
  const ClockTime clock = clockPairsOf(utc);
  dateTime = localDateTime(year, month, day, clock.hours, clock.minutes, clock.seconds);
  return true;
}
