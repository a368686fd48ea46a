// Plain-English descriptions of the pattern types that have one.
#include <string>

#include "nmea/field_text.h"
#include "nmea/nmea_time.h"
#include "nmea/pattern_messages.h"

void GgaMessage::describeTo(std::string& out) const {
  out = "At ";
  formatTimeOfDayTo(out, time);
  out += " UTC, you were at ";
  position.describeTo(out);
  out += ", ";
  switch (fixQuality) {
    case 1:
      out += "based upon a GPS fix";
      break;
    case 2:
      out += "based upon a differential GPS fix";
      break;
    default:
      out += "a GPS fix was not available";
  }
  out += ", ";
  appendDecimal(out, satellitesInUse);
  out += " satellites are in use.";
}

void GllMessage::describeTo(std::string& out) const {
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
  out += waypointId;
  out += " located at ";
  position.describeTo(out);
  out += ".";
}

void BodMessage::describeTo(std::string& out) const {
  out = "You are bearing ";
  appendFixed(out, bearingTrue, 2, 5);
  out += " degrees true (";
  appendFixed(out, bearingMagnetic, 2, 5);
  out += " degrees magnetic).";
}

void HdtMessage::describeTo(std::string& out) const {
  out = "Your true heading is ";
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
  appendFixed(out, airTemperature, 1, 3);
  out += " ";
  out += unit;
  out += ".";
}

void MtwMessage::describeTo(std::string& out) const {
  out = "The water temperature is ";
  appendFixed(out, waterTemperature, 1, 3);
  out += " ";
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
  if (rateOfTurn < 0) {
    out += "Port at a rate of ";
    appendFixed(out, rateOfTurn * -1, 1, 4);
  } else {
    out += "Starboard at a rate of ";
    appendFixed(out, rateOfTurn, 1, 4);
  }
  out += " degrees per minute.";
  if (status == NmeaFlag::No) out += " However, this data is not valid.";
  if (status == NmeaFlag::Unset) out += " However, this data cannot be confirmed.";
}
