/*
 * Feeds NMEA sentences to the receiver's view model and checks the snapshot: satellites, track and
 * a summary of the fix. Each sentence updates the parts it carries, and the later one wins where
 * two give the same value. Satellites are kept by system and number and drop out with age,
 * measured by a clock the test can set. Positions join the track only from sentences that report a
 * fix, up to a fixed length.
 */
#include "receive/receiver_view_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nmea/nmea_sentence.h"

namespace {

using namespace std::chrono_literals;

// The returned function holds the address of this object, so the clock has to stay in place as
// long as the model uses it. Moving time forward then takes effect without telling the model.
struct FakeViewClock {
  ReceiverViewModel::Clock::time_point time{};
  ReceiverViewModel::Now now() {
    return [this] { return time; };
  }
};

// The sentence with its checksum put right.
std::string withChecksum(const std::string& body) {
  // The "*" is added first so that the sentence has its usual end when the checksum is computed.
  // The buffer holds two hex digits and the closing NUL.
  NmeaSentence sentence;
  sentence.assign(body + "*");
  char sum[3];
  std::snprintf(sum, sizeof sum, "%02X", sentence.computeChecksum());
  return body + "*" + sum;
}

constexpr std::string_view kGga =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
constexpr std::string_view kGsa = "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39";
constexpr std::string_view kGsv =
    "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75";

TEST(ReceiverViewModel, TakesTheSampleSatellitesAndFix) {
  FakeViewClock clock;
  ReceiverViewModel model(clock.now());
  EXPECT_TRUE(model.snapshot().empty());
  model.take(kGsa);
  model.take(kGsv);
  model.take(kGga);
  model.take("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  clock.time += 3s;
  const ReceiverView view = model.snapshot();
  // The GSV is the first of two and announces 8 satellites. Its four are shown without waiting for
  // the second part.
  ASSERT_EQ(view.satellites.size(), 4u);
  const SatelliteView& first = view.satellites[0];
  EXPECT_EQ(std::tie(first.system, first.id, first.elevation, first.azimuth, first.signalToNoise),
            std::make_tuple(std::string("GPS"), 1, 40, 83, 46));
  std::string used;
  for (const SatelliteView& satellite : view.satellites) used += satellite.used ? 'U' : '-';
  EXPECT_EQ(used, "--U-");           // of 1, 2, 12 and 14 only 12 is in the GSA's list
  ASSERT_EQ(view.track.size(), 1u);  // GGA and RMC at the same place: one point
  // 4807.038 is 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173. In the same way 01131.000
  // becomes 11 + 31 / 60 = 11.5167.
  EXPECT_NEAR(view.track[0].latitude, 48.1173, 1e-4);
  EXPECT_NEAR(view.track[0].longitude, 11.5167, 1e-4);
  const FixSummary& fix = view.fix;
  EXPECT_EQ(fix.utc, "12:35:19");
  EXPECT_EQ(fix.date, "1994-03-23");
  EXPECT_EQ(fix.quality, 1);
  EXPECT_EQ(fix.satellitesUsed, 8);
  EXPECT_EQ(fix.mode, "3D (automatic)");
  EXPECT_DOUBLE_EQ(*fix.altitude, 545.4);
  EXPECT_DOUBLE_EQ(*fix.speedKnots, 22.4);
  EXPECT_DOUBLE_EQ(*fix.courseDegrees, 84.4);
  EXPECT_DOUBLE_EQ(*fix.pdop, 2.5);
  EXPECT_DOUBLE_EQ(*fix.hdop, 0.9);  // GGA came after GSA
  EXPECT_DOUBLE_EQ(*fix.vdop, 2.1);
  EXPECT_EQ(*fix.sinceFix, 3s);
}

TEST(ReceiverViewModel, KeepsSatellitesApartBySystemAndLetsThemAge) {
  FakeViewClock clock;
  ReceiverViewModel model(clock.now());
  model.take(withChecksum("$GPGSV,1,1,01,05,10,090,30"));
  // The same number 5 as the GPS satellite above, and no signal strength, which shows up as -1.
  model.take(withChecksum("$GLGSV,1,1,01,05,20,180,"));
  model.take(withChecksum("$GNGSA,A,3,05,,,,,,,,,,,,1.0,1.0,1.0,2"));  // system 2: GLONASS
  model.take("$GAGSV,1,1,01,05,30,270,40*00");                         // wrong sum: ignored
  auto view = model.snapshot();
  ASSERT_EQ(view.satellites.size(), 2u);
  EXPECT_EQ(std::tie(view.satellites[0].system, view.satellites[0].signalToNoise,
                     view.satellites[0].used),
            std::make_tuple(std::string("GLONASS"), -1, true));
  // The GSA lists satellite 5 for GLONASS, so the GPS satellite with that number must stay unused.
  EXPECT_EQ(std::tie(view.satellites[1].system, view.satellites[1].used),
            std::make_tuple(std::string("GPS"), false));
  // One second past the limit both old satellites are gone, and the GSV that follows brings the
  // one expected.
  clock.time += ReceiverViewModel::kSatelliteTimeout + 1s;
  model.take(withChecksum("$GPGSV,1,1,01,07,10,090,30"));
  view = model.snapshot();
  ASSERT_EQ(view.satellites.size(), 1u);
  EXPECT_EQ(view.satellites[0].id, 7);
}

TEST(ReceiverViewModel, TrackKeepsTheLastPositionsOfAFix) {
  ReceiverViewModel model;
  model.take(withChecksum("$GPGGA,000000,4807.000,N,01131.000,E,0,00,,,M,,M,,"));   // no fix
  model.take(withChecksum("$GPRMC,000000,V,4807.000,N,01131.000,E,0,0,010120,,"));  // void
  model.take(withChecksum("$GPGLL,3351.000,S,15112.000,W,000000,A"));
  auto view = model.snapshot();
  ASSERT_EQ(view.track.size(), 1u);
  EXPECT_NEAR(view.track[0].latitude, -33.85, 1e-9);
  // South and west are negative: 151 degrees 12 minutes west is -151.2.
  EXPECT_NEAR(view.track[0].longitude, -151.2, 1e-9);
  for (int i = 0; i < 1200; ++i) {
    char minutes[16];
    // The width of 6 keeps the leading zero of the minutes: 1.199 becomes 01.199, and the latitude
    // field 4801.199.
    std::snprintf(minutes, sizeof minutes, "%06.3f", i * 0.001);
    model.take(withChecksum(std::string("$GPGLL,48") + minutes + ",N,01131.000,E,000000,A"));
  }
  view = model.snapshot();
  ASSERT_EQ(view.track.size(), ReceiverViewModel::kTrackLength);
  EXPECT_NEAR(view.track.back().latitude, 48 + 1.199 / 60, 1e-9);
  // Of steps 0 to 1199 the newest 1000 remain, so the oldest is step 200, at 0.200 minutes. The
  // southern position from before the loop has gone too.
  EXPECT_NEAR(view.track.front().latitude, 48 + 0.200 / 60, 1e-9);
  model.clear();
  EXPECT_TRUE(model.snapshot().empty());
}

}  // namespace
