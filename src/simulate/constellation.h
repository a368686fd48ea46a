// Satellite orbits as almanac entries, a nominal constellation for GPS, GLONASS and Galileo,
// YUMA almanac files, and the satellites' earth-fixed positions at a time.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "simulate/sim_time.h"

enum class GnssSystem { Gps, Glonass, Galileo };

// Keplerian elements in the almanac's form (IS-GPS-200, 20.3.3.5.2.1); angles in radians.
struct AlmanacEntry {
  GnssSystem system = GnssSystem::Gps;
  int id = 0;  // PRN or slot number within the system
  double eccentricity = 0;
  double inclination = 0;
  double rateOfRightAscension = 0;  // rad/s
  double sqrtSemiMajorAxis = 0;     // sqrt(m)
  double rightAscension = 0;        // at the week's start
  double argumentOfPerigee = 0;
  double meanAnomaly = 0;    // at the reference time
  SimTime weekStart;         // the reference week's start
  double referenceTime = 0;  // seconds into that week
};

// Six planes at 55 degrees, about 12-hour orbits, count satellites (24 to 31) spread over them.
std::vector<AlmanacEntry> nominalGps(int count);
// Three planes each: GLONASS 24 at 64.8 degrees, Galileo 24 at 56 degrees.
std::vector<AlmanacEntry> nominalGlonass();
std::vector<AlmanacEntry> nominalGalileo();

// The healthy satellites of a YUMA almanac. False with a message naming the file and line.
bool loadYumaAlmanac(const std::string& path, std::vector<AlmanacEntry>& entries,
                     std::string& error);
bool parseYumaAlmanac(const std::string& text, const std::string& name,
                      std::vector<AlmanacEntry>& entries, std::string& error);

// Earth-fixed position (m) of the satellite at a UTC time.
std::array<double, 3> satellitePosition(const AlmanacEntry& entry, SimTime time);
