// Plain-English descriptions of the pattern types that have one.
#include <charconv>
#include <string>

#include "nmea/field_text.h"
#include "nmea/nmea_time.h"
#include "nmea/pattern_messages.h"

void GgaMessage::describeTo(std::string& out) const {
  // Written in one buffer and assigned once: GGA is the most frequent sentence.
  char text[GeoPosition::kDescriptionMax + 160];
  // Besides the position, the pieces need at most 3 + 11 + 18 + 37 + 16 + 23 = 108 bytes, within
  // the extra 160. Longer wording must keep to that, as the writes through next are not checked
  // against the buffer.
  char* next = writeText(text, "At ");
  next = writeTimeOfDay(next, time);
  next = writeText(next, " UTC, you were at ");
  next = position.writeDescription(next);
  switch (fixQuality) {
    case 1:
      next = writeText(next, ", based upon a GPS fix, ");
      break;
    case 2:
      next = writeText(next, ", based upon a differential GPS fix, ");
      break;
    default:
      next = writeText(next, ", a GPS fix was not available, ");
  }
  next = std::to_chars(next, next + 16, satellitesInUse).ptr;
  next = writeText(next, " satellites are in use.");
  out.assign(text, static_cast<std::size_t>(next - text));
}

void GllMessage::describeTo(std::string& out) const {
  // Assignment drops the old text; the calls below only append, so this must come first.
  out = "At ";
  formatTimeOfDayTo(out, time);
  out += " UTC, you were at ";
  position.describeTo(out);
  out += ".";
}

void PositionFixMessage::describeTo(std::string& out) const {
  out = "At ";
  formatTimeOfDayTo(out, time);
  out += ", you were at waypoint ";
  // Inserted as stored; an empty waypointId leaves two blanks in a row.
  out += waypointId;
  out += " located at ";
  position.describeTo(out);
  out += ".";
}

void BodMessage::describeTo(std::string& out) const {
  out = "You are bearing ";
  // Two decimals, at least five characters: 5.5 becomes " 5.50", while 123.45 simply runs longer.
  appendFixed(out, bearingTrue, 2, 5);
  out += " degrees true (";
  appendFixed(out, bearingMagnetic, 2, 5);
  out += " degrees magnetic).";
}

void HdtMessage::describeTo(std::string& out) const {
  out = "Your true heading is ";
  // Width 6 fits three-digit headings, so 45.5 gets a leading blank: " 45.50".
  appendFixed(out, trueHeading, 2, 6);
  out += " degrees.";
}

void HdmMessage::describeTo(std::string& out) const {
  out = "The Magnetic heading is ";
  appendFixed(out, magneticHeading, 2, 6);
  out += " degrees.";
}

void HccMessage::describeTo(std::string& out) const {
  out = "The compass heading is ";
  appendFixed(out, compassHeading, 2, 6);
  out += " degrees.";
}

void MtaMessage::describeTo(std::string& out) const {
  out = "The air temperature is ";
  // One decimal already takes three characters, so this width never pads: 8.5 stays "8.5".
  appendFixed(out, airTemperature, 1, 3);
  out += " ";
  out += unit;
  out += ".";
}

void MtwMessage::describeTo(std::string& out) const {
  out = "The water temperature is ";
  appendFixed(out, waterTemperature, 1, 3);
  out += " ";
  // The unit is only printed; the number is not converted to match it.
  out += unit;
  out += ".";
}

void TepMessage::describeTo(std::string& out) const {
  out = "TRANSIT satellite predicted elevation is ";
  appendFixed(out, predictedElevation, 2, 6);
  out += " degrees.";
}

void RotMessage::describeTo(std::string& out) const {
  out = "The bow is turning to ";
  // The side word carries the sign, so -3.5 reads as Port at " 3.5". Zero takes the Starboard
  // branch.
  if (rateOfTurn < 0) {
    out += "Port at a rate of ";
    appendFixed(out, rateOfTurn * -1, 1, 4);
  } else {
    out += "Starboard at a rate of ";
    appendFixed(out, rateOfTurn, 1, 4);
  }
  out += " degrees per minute.";
  // Yes adds nothing. Unset, from an empty field or unknown letter, gets the milder remark, so at
  // most one of these sentences appears.
  if (status == NmeaFlag::No) out += " However, this data is not valid.";
  if (status == NmeaFlag::Unset) out += " However, this data cannot be confirmed.";
}
