// Plain-English descriptions of the later types, and of the satellite sentences in modern
// decoding, in the style of the catalogue's.
#include "nmea/modern_descriptions.h"

#include <array>
#include <string_view>

#include "nmea/field_text.h"
#include "nmea/modern_messages.h"
#include "nmea/satellite_messages.h"

namespace {

constexpr std::string_view kNotValid = " However, this data is not valid.";

// Systems in the order of GNS's mode letters and of the system IDs 1 to 6.
constexpr std::array<std::string_view, 6> kSystems = {"GPS",    "GLONASS", "Galileo",
                                                      "BeiDou", "QZSS",    "NavIC"};

// The default covers 'N' and also every letter not listed, so an unknown mode reads as "no fix"
// rather than being left out.
std::string_view modeNameOf(char mode) {
  switch (mode) {
    case 'A':
      return "autonomous";
    case 'D':
      return "differential";
    case 'E':
      return "estimated";
    case 'F':
      return "float RTK";
    case 'M':
      return "manual input";
    case 'P':
      return "precise";
    case 'R':
      return "RTK";
    case 'S':
      return "simulated";
    default:
      return "no fix";
  }
}

void appendMetres(std::string& out, double value) {
  appendFixed(out, value, 2);
  out += " m";
}

// "1.20 m in latitude, 0.80 m in longitude and 2.10 m in altitude"
void appendErrors(std::string& out, double latitude, double longitude, double altitude) {
  appendMetres(out, latitude);
  out += " in latitude, ";
  appendMetres(out, longitude);
  out += " in longitude and ";
  appendMetres(out, altitude);
  out += " in altitude";
}

// Assigns to out instead of appending, so it has to come first in a description; whatever the
// caller's string held before is dropped here.
void startAtTime(std::string& out, NmeaTime time) {
  out = "At ";
  formatTimeOfDayTo(out, time);
  out += " UTC, ";
}

}  // namespace

// IDs count from 1 and the table from 0: 1 gives "GPS", 6 gives "NavIC", while 0, 7 and negative
// IDs give an empty view, which callers take as "name no system".
std::string_view systemNameOf(std::int32_t systemId) {
  return systemId >= 1 && systemId <= 6 ? kSystems[static_cast<std::size_t>(systemId - 1)]
                                        : std::string_view();
}

// Each switch branch assigns out, which clears old text; everything after it appends. A fix type
// other than 2 or 3 reads as "No fix", yet the satellites and dilutions are still listed.
void describeSatellitesUsed(const GsaMessage& message, std::int32_t systemId, std::string& out) {
  switch (message.fixType) {
    case 2:
      out = "A two-dimensional fix";
      break;
    case 3:
      out = "A three-dimensional fix";
      break;
    default:
      out = "No fix";
  }
  // Any selection mode other than 1 or 2 adds no words.
  if (message.selectionMode == 1) out += ", selected manually";
  if (message.selectionMode == 2) out += ", selected automatically";
  out += ", from satellites";
  bool first = true;
  for (const std::int32_t id : message.satelliteIds) {
    // Zero marks an unused slot. The separator depends on first, not on the position, so slots 0,
    // 4, 0, 9 give " 4, 9" without a stray comma.
    if (id == 0) continue;
    out += first ? " " : ", ";
    appendDecimal(out, id);
    first = false;
  }
  // Still true here only when every slot was zero.
  if (first) out += " (none listed)";
  const std::string_view system = systemNameOf(systemId);
  if (!system.empty()) {
    out += " of ";
    out += system;
  }
  out += "; dilution of precision ";
  appendFixed(out, message.positionDilution, 2);
  out += " (horizontal ";
  appendFixed(out, message.horizontalDilution, 2);
  out += ", vertical ";
  appendFixed(out, message.verticalDilution, 2);
  out += ").";
}

// The satellite count is the message's own satellitesInView total, not a count of the satellites
// this one message carries.
void describeSatellitesInView(const GsvMessage& message, std::int32_t signalId, std::string& out) {
  out = "Message ";
  appendDecimal(out, message.messageNumber);
  out += " of ";
  appendDecimal(out, message.totalMessages);
  out += ": ";
  appendDecimal(out, message.satellitesInView);
  out += " satellites are in view";
  if (signalId != 0) {
    out += ", signal ";
    appendDecimal(out, signalId);
  }
  out += ".";
}

// The position of a letter in modeIndicator picks the system and the letter itself picks the mode:
// "AD" gives "GPS autonomous, GLONASS differential".
void GnsMessage::describeTo(std::string& out) const {
  startAtTime(out, time);
  out += "you were at ";
  position.describeTo(out);
  out += ", ";
  // An empty indicator also finds nothing and so counts as no fix, like "NN". One other letter is
  // enough for the full list, in which the 'N' systems still appear as "no fix": "AN" gives "GPS
  // autonomous, GLONASS no fix".
  const bool anyFix = modeIndicator.find_first_not_of('N') != std::string::npos;
  if (!anyFix) {
    out += "a GNSS fix was not available";
  } else {
    out += "based upon a GNSS fix (";
    for (std::size_t i = 0; i < modeIndicator.size(); ++i) {
      if (i > 0) out += ", ";
      // Letters beyond the six named systems are numbered from 1, so the seventh letter, at i = 6,
      // is "system 7"; without this check the table would be read past its end.
      if (i < kSystems.size()) {
        out += kSystems[i];
      } else {
        out += "system ";
        appendDecimal(out, static_cast<std::int64_t>(i + 1));
      }
      out += " ";
      out += modeNameOf(modeIndicator[i]);
    }
    out += ")";
  }
  out += ", ";
  appendDecimal(out, satellitesInUse);
  out += " satellites are in use.";
}

void GstMessage::describeTo(std::string& out) const {
  startAtTime(out, time);
  out += "the position errors (one standard deviation) are ";
  appendErrors(out, latitudeError, longitudeError, altitudeError);
  out += "; the error ellipse is ";
  appendMetres(out, ellipseMajor);
  out += " by ";
  appendMetres(out, ellipseMinor);
  out += ", oriented ";
  appendFixed(out, ellipseOrientation, 2);
  out += " degrees from true north.";
}

void GbsMessage::describeTo(std::string& out) const {
  startAtTime(out, time);
  out += "the expected errors are ";
  appendErrors(out, latitudeError, longitudeError, altitudeError);
  out += "; ";
  // Satellite 0 stands for none; the expected errors are given either way.
  if (failedSatellite == 0) {
    out += "no satellite is likely to have failed.";
  } else {
    out += "the most likely failed satellite is ";
    appendDecimal(out, failedSatellite);
    out += ".";
  }
}

void GrsMessage::describeTo(std::string& out) const {
  startAtTime(out, time);
  out += "the range residuals of the satellites used are";
  // Residuals sit in a fixed array of twelve, so trailing zeros are taken as unused and cut off.
  // Zeros before the last nonzero value stay, to keep the order: 1.2, 0, -0.5 and nine zeros give
  // "1.2, 0.0, -0.5". A real zero residual at the end is cut too.
  std::size_t shown = residuals.size();
  while (shown > 0 && residuals[shown - 1] == 0.0) --shown;
  if (shown == 0) out += " none";
  for (std::size_t i = 0; i < shown; ++i) {
    out += i == 0 ? " " : ", ";
    appendFixed(out, residuals[i], 1);
  }
  out += " metres.";
}

// Datum names and direction letters go in exactly as stored, with no check or translation; only
// the offsets are formatted, the angles to four decimals and the altitude to two.
void DtmMessage::describeTo(std::string& out) const {
  out = "Positions are given in datum ";
  out += datum;
  out += ", offset ";
  appendFixed(out, latitudeOffset, 4);
  out += " minutes ";
  out += latitudeOffsetDirection;
  out += ", ";
  appendFixed(out, longitudeOffset, 4);
  out += " minutes ";
  out += longitudeOffsetDirection;
  out += " and ";
  appendMetres(out, altitudeOffset);
  out += " in altitude from datum ";
  out += referenceDatum;
  out += ".";
}

// The message text is the whole description; its sentence number and total are not mentioned.
void TxtMessage::describeTo(std::string& out) const {
  out = text;
}

void ThsMessage::describeTo(std::string& out) const {
  out = "Your true heading is ";
  // Width 6 pads on the left with blanks: 123.45 fills it exactly, while 5.5 becomes "  5.50",
  // leaving extra blanks in the sentence.
  appendFixed(out, trueHeading, 2, 6);
  out += " degrees.";
  // Only "V" adds the warning, and the heading is printed before it all the same.
  if (modeIndicator == "V") out += kNotValid;
}
