/*
 * Checks the simulated sky step by step: dilution of precision from hand-made directions, orbits
 * over a sidereal day, the view from places on the ground, and the reading of Yuma almanacs.
 * nominalGps() or parseYumaAlmanac() supplies the orbits, satellitePosition() turns one orbit and
 * a time into coordinates, and skyAt() combines a set of orbits with a place, a time and a lowest
 * elevation. The expected values come from geometry and orbital constants, or from limits that a
 * usable sky has to meet.
 */
#include "simulate/sky.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim_time_at.h"

namespace {

// Unit vector in east, north, up order, with azimuth clockwise from north: (90, 0) gives east (1,
// 0, 0) and (0, 90) gives up, apart from rounding in cos.
std::array<double, 3> direction(double azimuthDeg, double elevationDeg) {
  const double az = azimuthDeg * M_PI / 180, el = elevationDeg * M_PI / 180;
  return {std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el)};
}

TEST(Sky, DopsFollowTheLeastSquaresFormula) {
  // One satellite at the zenith and three on the horizon 120 degrees apart: H'H is
  // diag(1.5, 1.5) beside [[1, -1], [-1, 4]] for up and clock, so HDOP = VDOP = sqrt(4/3).
  const auto dops =
      dopsOf({direction(0, 90), direction(0, 0), direction(120, 0), direction(240, 0)});
  ASSERT_TRUE(dops.has_value());
  // The horizontal part is 1/1.5 + 1/1.5 = 4/3. The up and clock block has determinant 3, so its
  // inverse holds 4/3 for up. PDOP adds both under the root: 4/3 + 4/3 = 8/3.
  EXPECT_NEAR(dops->hdop, std::sqrt(4.0 / 3), 1e-9);
  EXPECT_NEAR(dops->vdop, std::sqrt(4.0 / 3), 1e-9);
  EXPECT_NEAR(dops->pdop, std::sqrt(8.0 / 3), 1e-9);
  // Three directions cannot settle four unknowns, three of position and one of clock, so there is
  // no value rather than a huge one.
  EXPECT_FALSE(dopsOf({direction(0, 90), direction(0, 0), direction(120, 0)}).has_value());
  // All in one direction: singular.
  EXPECT_FALSE(dopsOf({direction(10, 40), direction(10, 40), direction(10, 40), direction(10, 40)})
                   .has_value());
}

TEST(Sky, NominalGpsOrbitsTakeHalfASiderealDay) {
  const auto satellites = nominalGps(31);
  ASSERT_EQ(satellites.size(), 31u);
  const SimTime t = at("2026-06-01T12:00:00Z");
  const auto before = satellitePosition(satellites[7], t);
  // 86,164.091 s is one sidereal day, in which the satellite circles twice and the Earth turns
  // once, so the Earth-fixed position comes back. The 2 km allowed per axis is about half a second
  // of orbital motion.
  const auto after = satellitePosition(satellites[7], t + std::chrono::milliseconds(86'164'091));
  EXPECT_NEAR(std::hypot(before[0], before[1], before[2]), 26'561'764, 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(before[i], after[i], 2000) << i;
  // After one orbit the satellite is back at its place among the stars, but the Earth has turned
  // only half way. The Earth-fixed position must therefore be far off; positions that ignored the
  // Earth's rotation would fail here.
  const auto half = satellitePosition(satellites[7], t + std::chrono::milliseconds(43'082'046));
  EXPECT_GT(std::hypot(before[0] - half[0], before[1] - half[1], before[2] - half[2]), 1e6);
}

TEST(Sky, ReceiversAroundTheWorldSeeAUsableSkyAllDay) {
  const auto satellites = nominalGps(24);
  for (const auto& [lat, lon] :
       {std::pair{48.1173, 11.5167}, {0.0, -70.0}, {-45.0, 170.0}, {78.0, 15.0}}) {
    // Eight times spread over the day, since the satellites in view change as the orbits and the
    // Earth turn.
    for (int hour = 0; hour < 24; hour += 3) {
      const Sky sky =
          skyAt(lat, lon, 0, at("2026-06-01T00:00:00Z") + std::chrono::hours(hour), satellites, 5);
      EXPECT_GE(sky.inView.size(), 4u) << lat << " " << hour;
      EXPECT_LE(sky.inView.size(), 14u) << lat << " " << hour;
      // Must stop the test when empty, because the next line dereferences it.
      ASSERT_TRUE(sky.dops.has_value());
      EXPECT_LT(sky.dops->pdop, 10);
      for (const auto& s : sky.inView) {
        EXPECT_GE(s.elevation, 5);
        // Azimuth stays below a full turn: due north is 0, not 360.
        EXPECT_LT(s.azimuth, 360);
        EXPECT_EQ(s.snr, snrForElevation(s.elevation));
      }
    }
  }
}

TEST(Sky, AtMostTwelveOfASystemAreUsedTheHighestFirst) {
  const auto satellites = nominalGps(31);
  // A lowest elevation of 0 lets in as many satellites as possible, so that the limit of twelve
  // has a chance to matter.
  const Sky sky = skyAt(48, 11, 0, at("2026-06-01T00:00:00Z"), satellites, 0);
  int used = 0;
  for (std::size_t i = 0; i < sky.inView.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(sky.inView[i - 1].elevation, sky.inView[i].elevation);
    }
    used += sky.inView[i].used;
    // With the list sorted from the highest down, the used satellites are exactly the first twelve
    // entries; a shorter list is used whole.
    EXPECT_EQ(sky.inView[i].used, i < 12u);
  }
  EXPECT_EQ(used, std::min<int>(12, static_cast<int>(sky.inView.size())));
  EXPECT_GT(snrForElevation(80), snrForElevation(10));
}

constexpr const char* kYumaBlock = R"(******** Week 356 almanac for PRN-01 ********
ID:                         01
Health:                     000
Eccentricity:               0.1138687134E-001
Time of Applicability(s):  405504.0000
Orbital Inclination(rad):   0.9878943779
Rate of Right Ascen(r/s):  -0.7703178011E-008
SQRT(A)  (m 1/2):           5153.622070
Right Ascen at Week(rad):   0.1768097021E+001
Argument of Perigee(rad):   0.938017297
Mean Anom(rad):            -0.2106066713E+001
Af0(s):                     0.4692077637E-003
Af1(s/s):                   0.0000000000E+000
week:                        356

)";

TEST(Yuma, ReadsBlocksAndSkipsUnhealthySatellites) {
  std::string unhealthy = kYumaBlock;
  unhealthy.replace(unhealthy.find("ID:                         01"), 30,
                    "ID:                         07");
  // Any health other than 000 should keep the satellite out. The changed ID shows which of the two
  // blocks was kept.
  unhealthy.replace(unhealthy.find("Health:                     000"), 31,
                    "Health:                     063");
  std::vector<AlmanacEntry> entries;
  std::string error;
  ASSERT_TRUE(parseYumaAlmanac(std::string(kYumaBlock) + unhealthy, "a.alm", entries, error))
      << error;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, 1);
  EXPECT_NEAR(entries[0].eccentricity, 0.01138687134, 1e-12);
  const auto p = satellitePosition(entries[0], at("2026-06-01T12:00:00Z"));
  // The square root of A gives a semi-major axis of about 26,560 km, and the eccentricity of
  // 0.0114 moves the radius by some 302 km either way, from 26,257 to 26,862 km. The limits leave
  // a margin around that.
  const double radius = std::hypot(p[0], p[1], p[2]);
  EXPECT_GT(radius, 26'000'000);
  EXPECT_LT(radius, 27'200'000);
}

TEST(Yuma, MalformedAlmanacsNameTheLine) {
  std::string badNumber = kYumaBlock;
  badNumber.replace(badNumber.find("0.9878943779"), 12, "zero point 9");
  std::string cut = kYumaBlock;
  cut.resize(cut.find("Af0"));
  // Numbers too large for whole numbers are refused, not converted.
  std::string hugeWeek = kYumaBlock;
  // The search includes the empty line, so it finds the week value at the end and not the "Week
  // 356" of the heading.
  hugeWeek.replace(hugeWeek.find("356\n\n"), 3, std::string(100, '9'));
  std::string hugeId = kYumaBlock;
  hugeId.replace(hugeId.find("01\nHealth"), 2, "4e99");
  const std::pair<std::string, const char*> cases[] = {
      {badNumber, "a.alm:6: the value of Orbital Inclination is not a number"},
      {cut, "a.alm:11: the last satellite's block is cut short"},
      {hugeWeek, "a.alm:14: week 1e+100 is out of range"},
      {hugeId, "a.alm:14: satellite 4e+99 has no usable orbit"},
      {"ID: 01\nEccentricity: 0\n", "a.alm:2: expected Health"},
      {"hello\n", "a.alm:1: expected \"key: value\""},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<AlmanacEntry> entries;
    std::string error;
    EXPECT_FALSE(parseYumaAlmanac(text, "a.alm", entries, error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

}  // namespace
