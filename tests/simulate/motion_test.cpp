/*
 * Checks the position, speed and course that Motion gives for a time since the start, for a fixed
 * point, a straight course, a circle and a route. stateAt is asked for times in any order, without
 * stepping through those between. Expected places come from GeographicLib. Reported speed and
 * course are also compared with what two nearby positions show, so a state whose figures disagree
 * with its own movement fails.
 */
#include "simulate/motion.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

namespace {

const GeographicLib::Geodesic& geodesic() {
  return GeographicLib::Geodesic::WGS84();
}

double distanceBetween(const MotionState& a, const MotionState& b) {
  double s = 0;
  geodesic().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s);
  return s;
}

// Speed and course of what is reported, from two positions a tenth of a second apart.
std::pair<double, double> observedMotion(const Motion& motion, double t) {
  // The two positions lie evenly about t, so the mean speed and course between them belong to t
  // itself. Callers keep t at 0.05 s or more, so that neither falls before the start.
  const MotionState a = motion.stateAt(t - 0.05);
  const MotionState b = motion.stateAt(t + 0.05);
  double s, azimuth1, azimuth2;
  geodesic().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s, azimuth1, azimuth2);
  // Inverse gives azimuths from -180 to 180 while courses run from 0 to 360: two azimuths of -160
  // have the mean -160, which becomes 200.
  double course = std::fmod(azimuth1 + azimuth2, 720.0) / 2;  // mean azimuth over the step
  if (course < 0) course += 360;
  return {s / 0.1, course};
}

// Takes the short way round north, so 359 and 1 are 2 degrees apart, not 358.
double courseDifference(double a, double b) {
  return std::abs(std::remainder(a - b, 360.0));
}

Scenario moving(double speed, double course) {
  Scenario s;
  s.speed = speed;
  s.course = course;
  return s;
}

TEST(Motion, StaticStaysAtThePoint) {
  const Motion motion(Scenario{}, {});
  const MotionState state = motion.stateAt(3600);
  // The scenario's default position, on which the straight and circle tests below rely too.
  EXPECT_EQ(state.latitude, 48.1173);
  EXPECT_EQ(state.longitude, 11.5167);
  EXPECT_EQ(state.speed, 0);
}

TEST(Motion, ARhumbLineKeepsItsCourseAndReportsWhatItDoes) {
  for (const double course : {0.0, 45.0, 90.0, 200.0, 359.0}) {
    const Motion motion(moving(10, course), {});
    const MotionState state = motion.stateAt(600);
    double lat, lon;
    // 10 m/s for 600 s is 6000 m. The reference is a rhumb line because a geodesic would change
    // its azimuth on the way, and the course is expected to stay exactly as set.
    GeographicLib::Rhumb::WGS84().Direct(48.1173, 11.5167, course, 6000, lat, lon);
    EXPECT_NEAR(state.latitude, lat, 1e-12) << course;
    EXPECT_NEAR(state.longitude, lon, 1e-12) << course;
    const auto [speed, observedCourse] = observedMotion(motion, 600);
    EXPECT_NEAR(speed, state.speed, 1e-4) << course;
    EXPECT_LT(courseDifference(observedCourse, state.course), 1e-4) << course;
    EXPECT_EQ(state.course, course);
  }
}

TEST(Motion, ACircleKeepsItsRadiusAndItsSpeedOverGround) {
  Scenario s = moving(15, 30);
  s.circleRadius = 500;
  const Motion motion(s, {});
  // The scenario's position is the centre of the circle, not a point on it.
  const MotionState centre{48.1173, 11.5167};
  // A lap of 500 m radius is about 3142 m, or 209 s at 15 m/s, so 1000 s checks the radius after
  // more than four laps.
  for (const double t : {0.0, 50.0, 123.4, 1000.0}) {
    const MotionState state = motion.stateAt(t);
    EXPECT_NEAR(distanceBetween(centre, state), 500, 1e-6) << t;
    // One second later than t, because observedMotion looks back 0.05 s and the first t is zero.
    const auto [speed, course] = observedMotion(motion, t + 1);
    EXPECT_NEAR(speed, 15, 1e-3) << t;
    EXPECT_LT(courseDifference(course, motion.stateAt(t + 1).course), 0.01) << t;
  }
  // The set course is the start's, within the convergence of the meridians over the radius.
  EXPECT_NEAR(motion.stateAt(0).course, 30, 0.01);
}

RoutePoint point(double latitude, double longitude) {
  RoutePoint p;
  p.latitude = latitude;
  p.longitude = longitude;
  return p;
}

std::vector<RoutePoint> squareRoute() {
  // About 1112 m north, then 744 m east (at 48 degrees north).
  return {point(48.0, 11.0), point(48.01, 11.0), point(48.01, 11.01)};
}

struct RouteCase {
  RouteEnd end;
  double elapsedFactor;  // of one pass
  double expectedLat;
  double expectedLon;
  double expectedSpeed;
};

TEST(Motion, ARouteStopsLoopsOrReversesAtItsEnd) {
  Scenario s = moving(10, 0);
  const RouteCase cases[] = {
      {RouteEnd::Stop, 1.5, 48.01, 11.01, 0},
      {RouteEnd::Loop, 0.0, 48.0, 11.0, 10},
      {RouteEnd::Reverse, 2.0, 48.0, 11.0, 10},
      {RouteEnd::Reverse, 1.0, 48.01, 11.01, 10},
  };
  for (const auto& c : cases) {
    s.routeEnd = c.end;
    const Motion motion(s, squareRoute());
    // For Loop the duration covers the whole circuit with the way back, so the receiver is at the
    // first point again. For Stop and Reverse it is the way to the last point only: a factor of 2
    // is there and back, and 1.5 is well after a stop, where the speed is 0.
    const double onePass = c.end == RouteEnd::Loop ? motion.routeDuration() : 0;
    double oneWay = 0;
    if (c.end != RouteEnd::Loop) oneWay = motion.routeDuration();
    const double t = c.end == RouteEnd::Loop ? onePass : c.elapsedFactor * oneWay;
    const MotionState state = motion.stateAt(t);
    EXPECT_NEAR(state.latitude, c.expectedLat, 1e-9) << static_cast<int>(c.end);
    EXPECT_NEAR(state.longitude, c.expectedLon, 1e-9) << static_cast<int>(c.end);
    EXPECT_NEAR(state.speed, c.expectedSpeed, 1e-9) << static_cast<int>(c.end);
  }
}

TEST(Motion, ReversingTurnsTheCourseRound) {
  Scenario s = moving(10, 0);
  s.routeEnd = RouteEnd::Reverse;
  const Motion motion(s, squareRoute());
  const double pass = motion.routeDuration();
  EXPECT_NEAR(motion.stateAt(10).course, 0, 1e-6);
  // Ten seconds before it is back at the start, the receiver is on the first leg again, now
  // southbound.
  EXPECT_NEAR(motion.stateAt(2 * pass - 10).course, 180, 1e-6);
  const auto [speed, course] = observedMotion(motion, 2 * pass - 10);
  EXPECT_NEAR(speed, 10, 1e-3);
  EXPECT_LT(courseDifference(course, 180), 1e-3);
}

TEST(Motion, ALoopGoesBackOverTheGroundToTheFirstPoint) {
  Scenario s = moving(10, 0);
  s.routeEnd = RouteEnd::Loop;
  const Motion motion(s, squareRoute());
  double closing = 0;
  geodesic().Inverse(48.01, 11.01, 48.0, 11.0, closing);
  double legs = 0, leg = 0;
  geodesic().Inverse(48.0, 11.0, 48.01, 11.0, leg);
  legs += leg;
  geodesic().Inverse(48.01, 11.0, 48.01, 11.01, leg);
  legs += leg;
  // The closing leg is run at the scenario's speed like the others, so it adds its length divided
  // by 10 to the duration.
  EXPECT_NEAR(motion.routeDuration(), (legs + closing) / 10, 1e-6);
  // Halfway back the receiver is between the last and the first point, still moving.
  const MotionState state = motion.stateAt((legs + closing / 2) / 10);
  EXPECT_NEAR(state.speed, 10, 1e-9);
  EXPECT_NEAR(distanceBetween(state, MotionState{48.0, 11.0}), closing / 2, 1e-3);
}

TEST(Motion, TimedPointsSetEachLegsSpeedAndCsvSpeedsWin) {
  std::vector<RoutePoint> route = squareRoute();
  SimTime t0;
  ASSERT_TRUE(parseIsoTime("2026-06-01T12:00:00Z", t0));
  route[0].time = t0;
  route[1].time = t0 + std::chrono::seconds(100);
  route[2].time = t0 + std::chrono::seconds(300);
  const Motion timed(moving(10, 0), route);
  double first = 0;
  geodesic().Inverse(48.0, 11.0, 48.01, 11.0, first);
  // The first leg's 1112 m in 100 s make about 11.1 m/s, so the times overrule the scenario's 10.
  EXPECT_NEAR(timed.stateAt(50).speed, first / 100, 1e-9);
  EXPECT_NEAR(timed.routeDuration(), 300, 1e-9);

  std::vector<RoutePoint> csv = squareRoute();
  // A point's speed holds for the leg that begins there. The first leg therefore keeps the
  // scenario's 10 m/s, and 2 m/s applies from the second point, reached after about 111 s.
  csv[1].speed = 2;
  const Motion paced(moving(10, 0), csv);
  EXPECT_NEAR(paced.stateAt(1).speed, 10, 1e-9);
  EXPECT_NEAR(paced.stateAt(first / 10 + 1).speed, 2, 1e-9);
}

}  // namespace
