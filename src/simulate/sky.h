// The sky a receiver sees: satellites above the mask with azimuth, elevation and SNR, the ones
// used for the fix, and the dilutions of precision of their geometry.
#pragma once

#include <optional>
#include <vector>

#include "simulate/constellation.h"

struct SimulatedSatellite {
  GnssSystem system = GnssSystem::Gps;
  int id = 0;
  double elevation = 0;  // degrees
  double azimuth = 0;    // degrees true, 0 to 360
  int snr = 0;           // dB-Hz
  bool used = false;
};

struct Dops {
  double pdop = 0;
  double hdop = 0;
  double vdop = 0;
};

struct Sky {
  std::vector<SimulatedSatellite> inView;  // by system, then by descending elevation
  std::optional<Dops> dops;           // none when fewer than four are used
  int usedCount() const;
};

inline constexpr int kMaxUsedPerSystem = 12;

// The SNR a satellite at this elevation gives: 30 dB-Hz at the horizon up to 50 at the zenith.
int snrForElevation(double elevationDegrees);

// Least-squares DOPs of lines of sight given as local east, north, up unit vectors; none when
// there are fewer than four or the geometry is singular.
std::optional<Dops> dopsOf(const std::vector<std::array<double, 3>>& lineOfSight);

Sky skyAt(double latitude, double longitude, double altitude, SimTime time,
          const std::vector<AlmanacEntry>& satellites, double elevationMask);
