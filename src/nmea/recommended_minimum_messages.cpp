/*
 * Builds the readable summary of an RMC fix from its decoded members, replacing whatever out held
 * before.
 */
#include "nmea/recommended_minimum_messages.h"

void RmcMessage::describeTo(std::string& out) const {
  out = "At ";
  formatTimeOfDayTo(out, time);
  out += " UTC, you were at ";
  position.describeTo(out);
  out += ", making ";
  appendFixed(out, speedOverGround, 6);
  out += " knots, track made good ";
  appendFixed(out, trackMadeGood, 6);
  out += " degrees true.";
}
