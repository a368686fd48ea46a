// The vessels around own ship that the simulated receiver's AIS reports: made up from the seed
// (plausible, unique names, call signs and MMSIs) or read from a CSV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulate/scenario.h"

struct AisTarget {
  std::uint32_t mmsi = 0;
  std::string name;
  std::string callsign;
  bool classA = true;
  double latitude = 0;  // at the start, degrees
  double longitude = 0;
  double speedKnots = 0;
  double course = 0;  // degrees true, held all the run
  int shipType = 0;
  int toBow = 0;
  int toStern = 0;
  int toPort = 0;
  int toStarboard = 0;
  std::uint32_t imo = 0;
  std::string destination;

  // Where it is after seconds on its rhumb line.
  std::pair<double, double> positionAfter(double seconds) const;
};

// count vessels within rangeMiles nautical miles of (latitude, longitude), on straight courses
// at 0 to 20 kn; 80 % Class A. The same seed gives the same vessels. None takes the MMSI, name or
// call sign of a vessel in others (those of a file).
std::vector<AisTarget> makeAisTargets(int count, double rangeMiles, double latitude,
                                      double longitude, std::uint64_t seed,
                                      const std::vector<AisTarget>& others = {});

// Reads "mmsi,name,lat,lon,speed_kn,course,class" lines (class A or B; a first line that is not
// a vessel is a header); call signs and dimensions come from the seed. "" or what is wrong, with
// the file and line.
std::string loadAisTargetFile(const std::string& path, std::uint64_t seed,
                              std::vector<AisTarget>& out);
// The same, of the file's text; path names it in the messages.
std::string parseAisTargets(const std::string& text, const std::string& path, std::uint64_t seed,
                            std::vector<AisTarget>& out);

// The scenario's vessels: the file's, then the made-up ones; "" or why they cannot be had.
std::string aisTargetsOf(const Scenario& scenario, double latitude, double longitude,
                         std::vector<AisTarget>& out);
