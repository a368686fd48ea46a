// Writes the receiver's state as NMEA 0183 sentences, as receivers write them: the chosen
// talker, version and decimals, hhmmss.ss times, checksums from the library's sentence builder
// and CR LF line ends.
#pragma once

#include <string>

#include "simulate/receiver_model.h"
#include "simulate/route_sentences.h"

class SentenceWriter {
 public:
  explicit SentenceWriter(const Scenario& scenario) : scenario_(scenario), route_(scenario) {}

  // Every sentence of the scenario's list, in its order, back to back.
  std::string burst(const ReceiverState& state) const;
  // One kind's sentences (GSA and GSV may take several).
  std::string sentences(SentenceKind kind, const ReceiverState& state) const;

 private:
  std::string gga(const ReceiverState& state) const;
  std::string rmc(const ReceiverState& state) const;
  std::string gll(const ReceiverState& state) const;
  std::string vtg(const ReceiverState& state) const;
  std::string gsa(const ReceiverState& state) const;
  std::string gsv(const ReceiverState& state) const;
  std::string zda(const ReceiverState& state) const;
  std::string gns(const ReceiverState& state) const;
  std::string gst(const ReceiverState& state) const;

  Scenario scenario_;
  RouteSentenceWriter route_;
};

// The time field "hhmmss.ss" of the state's UTC; second 60 during an inserted leap second.
std::string utcTimeText(const ReceiverState& state);
// The mode indicator of 2.3 and later for a fix quality.
std::string_view modeLetter(bool fix, int quality);
// The degrees-and-minutes field of a coordinate, "4807.0380" for 48.1173 with 4 decimals.
std::string coordinateText(double degrees, int degreeDigits, int decimals);
// The number NMEA gives a satellite: GPS its PRN, GLONASS 65 up, Galileo its number in 4.11
// (the system ID tells them apart) and 301 up before.
int nmeaSatelliteId(GnssSystem system, int id, NmeaVersion version);
// The talker of a system's own sentences (GSV, and GSA under GN): GP, GL, GA.
std::string_view systemTalker(GnssSystem system);
