/*
 * Checks that GPX and CSV routes turn into lists of points, and that unusable files are refused
 * with a message saying where the trouble is. The parsers take the text and a file name used for
 * messages, while loadRoute starts from a path. They return false on failure and fill in the error
 * text.
 */
#include "simulate/route_file.h"

#include <gtest/gtest.h>

namespace {

// The kinds of points are not mixed: the best kind present is taken and the others are ignored.
// Both segments of the track end up in one list, which gives three points.
TEST(RouteFile, GpxTakesTrackPointsBeforeRoutePointsBeforeWaypoints) {
  const std::string gpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test">
  <wpt lat="1" lon="1"/>
  <rte><rtept lat="2" lon="2"/></rte>
  <trk><trkseg>
    <trkpt lat="48.1" lon="11.5"><ele>500</ele><time>2026-06-01T12:00:00Z</time></trkpt>
    <trkpt lat="48.2" lon="11.6"><time>2026-06-01T12:01:00Z</time></trkpt>
  </trkseg><trkseg><trkpt lat="48.3" lon="11.7"/></trkseg></trk>
</gpx>)";
  std::vector<RoutePoint> points;
  std::string error;
  ASSERT_TRUE(parseGpx(gpx, "t.gpx", points, error)) << error;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].altitude, 500);
  EXPECT_TRUE(points[1].time.has_value());
  EXPECT_FALSE(points[2].time.has_value());
  EXPECT_EQ(points[2].latitude, 48.3);

  // The vector still holds three points from the call before, so a size of 1 also shows that
  // parsing replaces its content.
  ASSERT_TRUE(parseGpx(R"(<gpx><wpt lat="1" lon="1"/><rte><rtept lat="2" lon="3"/></rte></gpx>)",
                       "r.gpx", points, error));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].longitude, 3);
  ASSERT_TRUE(parseGpx(R"(<gpx><wpt lat="1" lon="1"/><wpt lat="5" lon="6"/></gpx>)", "w.gpx",
                       points, error));
  EXPECT_EQ(points.size(), 2u);
}

// Blank lines and lines starting with # give no point, and CR LF and plain LF may be mixed in one
// file.
TEST(RouteFile, CsvSkipsAHeadingAndTakesOptionalSpeeds) {
  std::vector<RoutePoint> points;
  std::string error;
  ASSERT_TRUE(parseCsvRoute("lat,lon,speed\r\n48.1,11.5,3\r\n\r\n# note\n48.2,11.6\n", "r.csv",
                            points, error))
      << error;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].speed, 3);
  EXPECT_FALSE(points[1].speed.has_value());
}

TEST(RouteFile, MalformedFilesNameTheFileAndLine) {
  const std::tuple<bool, const char*, const char*> cases[] = {
      {true, "<gpx>\n<trk><trkseg>\n<trkpt lat=\"48\" lon=\"11\">\n</trk></gpx>",
       "x.gpx:4: not valid XML"},
      {true, "<gpx>\n<wpt lat=\"91\" lon=\"11\"/></gpx>", "x.gpx:2: <wpt> needs lat"},
      {true, "<gpx>\n<wpt lat=\"48\" lon=\"11\"><time>noon</time></wpt></gpx>",
       "x.gpx:2: time \"noon\""},
      {true, "<gpx/>", "no track, route or waypoints"},
      {true, "<kml/>", "not a GPX file"},
      {false, "48.1,11.5\n48.2,x\n", "x.csv:2: expected lat,lon[,speed]"},
      {false, "48.1,11.5\n95,11\n", "x.csv:2:"},
      {false, "48.1,11.5,-2\n", "x.csv:1:"},
      {false, "lat,lon\n", "no points"},
  };
  for (const auto& [isGpx, text, expected] : cases) {
    std::vector<RoutePoint> points;
    std::string error;
    const bool ok = isGpx ? parseGpx(text, "x.gpx", points, error)
                          : parseCsvRoute(text, "x.csv", points, error);
    EXPECT_FALSE(ok) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

TEST(RouteFile, MissingAndEmptyFilesAreRefusedByName) {
  std::vector<RoutePoint> points;
  std::string error;
  EXPECT_FALSE(loadRoute("/nonexistent/route.gpx", points, error));
  EXPECT_NE(error.find("/nonexistent/route.gpx: cannot read it"), std::string::npos) << error;
  // /dev/null can be opened but yields no bytes, which separates an empty file from an unreadable
  // one.
  EXPECT_FALSE(loadRoute("/dev/null", points, error));
  EXPECT_NE(error.find("/dev/null: the file is empty"), std::string::npos) << error;
}

}  // namespace
