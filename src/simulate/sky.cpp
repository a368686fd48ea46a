/*
 * Works out which satellites stand above the mask at a place and time, which of them feed the fix,
 * and how good their geometry is. skyAt turns each satellite's position into a local direction,
 * sorts the visible ones, marks the used ones and passes only those to dopsOf, which inverts a 4x4
 * matrix with invert4. Satellites and directions are kept in parallel lists, so one index must
 * serve both.
 */
#include "simulate/sky.h"

#include <GeographicLib/Geocentric.hpp>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// Inverse of a symmetric positive 4x4 matrix by Gauss-Jordan; false when singular.
bool invert4(std::array<std::array<double, 4>, 4> m, std::array<std::array<double, 4>, 4>& out) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) out[i][j] = i == j ? 1 : 0;
  }
  for (int col = 0; col < 4; ++col) {
    // The largest remaining entry becomes the pivot, which avoids dividing by a tiny one and
    // limits rounding error.
    int pivot = col;
    for (int row = col + 1; row < 4; ++row) {
      if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
    }
    if (std::abs(m[pivot][col]) < 1e-12) return false;
    std::swap(m[col], m[pivot]);
    std::swap(out[col], out[pivot]);
    const double scale = 1 / m[col][col];
    for (int j = 0; j < 4; ++j) {
      m[col][j] *= scale;
      out[col][j] *= scale;
    }
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      // Copied first, because the loop overwrites m[row][col] when j reaches col.
      const double factor = m[row][col];
      for (int j = 0; j < 4; ++j) {
        m[row][j] -= factor * m[col][j];
        out[row][j] -= factor * out[col][j];
      }
    }
  }
  return true;
}

}  // namespace

int Sky::usedCount() const {
  return static_cast<int>(
      std::count_if(inView.begin(), inView.end(), [](const auto& s) { return s.used; }));
}

// At 30 degrees this gives 30 + 20 * 0.5 = 40; elevations below the horizon are clamped and give
// 30.
int snrForElevation(double elevationDegrees) {
  const double clamped = std::clamp(elevationDegrees, 0.0, 90.0);
  return static_cast<int>(std::lround(30 + 20 * std::sin(clamped / kDegreesPerRadian)));
}

// Four unknowns, three of position and one of clock, need at least four satellites. With one at
// the zenith and three on the horizon 120 degrees apart, the horizontal sum is 2/3 + 2/3 and the
// vertical entry 4/3, so HDOP and VDOP are about 1.15 and PDOP 1.63.
std::optional<Dops> dopsOf(const std::vector<std::array<double, 3>>& lineOfSight) {
  if (lineOfSight.size() < 4) return std::nullopt;
  // Rows of the geometry matrix are (-e, -n, -u, 1); the DOPs are roots of diagonal sums of
  // the inverse of its normal matrix.
  std::array<std::array<double, 4>, 4> normal{};
  for (const auto& los : lineOfSight) {
    const std::array<double, 4> row{-los[0], -los[1], -los[2], 1};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) normal[i][j] += row[i] * row[j];
    }
  }
  std::array<std::array<double, 4>, 4> q{};
  if (!invert4(normal, q)) return std::nullopt;
  const double horizontal = q[0][0] + q[1][1];
  // Rounding in a nearly singular inverse could leave a negative value, whose root would be NaN.
  if (horizontal < 0 || q[2][2] < 0) return std::nullopt;
  return Dops{std::sqrt(horizontal + q[2][2]), std::sqrt(horizontal), std::sqrt(q[2][2])};
}

Sky skyAt(double latitude, double longitude, double altitude, SimTime time,
          const std::vector<AlmanacEntry>& satellites, double elevationMask) {
  const auto& earth = GeographicLib::Geocentric::WGS84();
  double x, y, z;
  std::vector<double> rotation(9);  // local east, north, up to earth-fixed
  earth.Forward(latitude, longitude, altitude, x, y, z, rotation);
  Sky sky;
  std::vector<std::array<double, 3>> directions;
  for (const AlmanacEntry& entry : satellites) {
    const auto position = satellitePosition(entry, time);
    const double dx = position[0] - x, dy = position[1] - y, dz = position[2] - z;
    const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The transpose of the rotation takes earth-fixed to local.
    const double east = (rotation[0] * dx + rotation[3] * dy + rotation[6] * dz) / range;
    const double north = (rotation[1] * dx + rotation[4] * dy + rotation[7] * dz) / range;
    const double up = (rotation[2] * dx + rotation[5] * dy + rotation[8] * dz) / range;
    // Rounding can push up just past 1, where asin would give NaN.
    const double elevation = std::asin(std::clamp(up, -1.0, 1.0)) * kDegreesPerRadian;
    if (elevation < elevationMask) continue;
    // With east first, atan2 counts clockwise from north; due west gives -90, which becomes 270.
    double azimuth = std::atan2(east, north) * kDegreesPerRadian;
    if (azimuth < 0) azimuth += 360;
    sky.inView.push_back(
        {entry.system, entry.id, elevation, azimuth, snrForElevation(elevation), false});
    directions.push_back({east, north, up});
  }
  // Highest first within each system; the highest twelve of each are used.
  std::vector<std::size_t> order(sky.inView.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted rather than satellites, so directions can still be found by the old index.
  // Equal elevations keep the almanac's order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& sa = sky.inView[a];
    const auto& sb = sky.inView[b];
    if (sa.system != sb.system) return sa.system < sb.system;
    return sa.elevation > sb.elevation;
  });
  std::vector<SimulatedSatellite> sorted;
  std::vector<std::array<double, 3>> used;
  int perSystem = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    SimulatedSatellite view = sky.inView[order[k]];
    // The k == 0 test must come first, since sorted is still empty then.
    if (k == 0 || view.system != sorted.back().system) perSystem = 0;
    if (perSystem < kMaxUsedPerSystem) {
      view.used = true;
      ++perSystem;
      used.push_back(directions[order[k]]);
    }
    sorted.push_back(view);
  }
  sky.inView = std::move(sorted);
  sky.dops = dopsOf(used);
  return sky;
}
