/*
 * Turns a route file's text into a list of points, refusing the file at the first point it can't
 * accept. loadRoute reads the file whole, then picks the GPX or the CSV reader by the path's
 * ending. Both readers pass their coordinates through the same number reader and range check, so
 * the two formats share one idea of a valid position. They clear the caller's list first and fill
 * it as they go, so after a failure it may hold the points before the bad one and must not be
 * used.
 */
#include "simulate/route_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace {

// Trims what from_chars would stop at, then requires the rest to be one finite number: " +48.5\r"
// gives 48.5, while "48.5N", "" and "inf" are refused. On failure value may still have been
// changed, so callers look at the result first.
bool readRouteNumber(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// NaN would need its own test, but readRouteNumber has already refused it. The limits themselves
// are in range.
bool inRange(const RoutePoint& point) {
  return std::abs(point.latitude) <= 90 && std::abs(point.longitude) <= 180;
}

bool endsWithGpx(const std::string& path) {
  // Without this a shorter path would make the subtraction below wrap around and substr throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // tolower is undefined for negative values, which a plain char may hold for bytes above 127,
  // hence the cast.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".gpx";
}

int lineOfOffset(const std::string& text, std::ptrdiff_t offset) {
  int line = 1;
  for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
    if (text[static_cast<std::size_t>(i)] == '\n') ++line;
  }
  return line;
}

// The points of the first of the kinds that has any: track points, route points, waypoints.
std::vector<pugi::xml_node> gpxPoints(const pugi::xml_node& gpx) {
  std::vector<pugi::xml_node> found;
  // The order is the priority: route points are looked at only when no track has a point. All
  // tracks and their segments are joined in document order.
  for (const char* kind : {"trk", "rte"}) {
    for (const auto& path : gpx.children(kind)) {
      if (std::strcmp(kind, "trk") == 0) {
        for (const auto& segment : path.children("trkseg")) {
          for (const auto& point : segment.children("trkpt")) found.push_back(point);
        }
      } else {
        for (const auto& point : path.children("rtept")) found.push_back(point);
      }
    }
    if (!found.empty()) return found;
  }
  for (const auto& point : gpx.children("wpt")) found.push_back(point);
  return found;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read it (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  // A file of nothing but blanks counts as empty, so the parsers needn't tell that case apart.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    error = path + ": the file is empty";
    return false;
  }
  return true;
}

bool parseGpx(const std::string& text, const std::string& name, std::vector<RoutePoint>& points,
              std::string& error) {
  pugi::xml_document document;
  // load_buffer parses a copy of its own, which leaves text intact for counting lines in the
  // messages.
  const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
  if (!result) {
    error = name + ":" + std::to_string(lineOfOffset(text, result.offset)) +
            ": not valid XML: " + result.description();
    return false;
  }
  const pugi::xml_node gpx = document.child("gpx");
  if (!gpx) {
    error = name + ": not a GPX file (no <gpx> element)";
    return false;
  }
  points.clear();
  for (const auto& node : gpxPoints(gpx)) {
    RoutePoint point;
    const int line = lineOfOffset(text, node.offset_debug());
    // A missing attribute reads as empty text, which readRouteNumber refuses, so absent and
    // malformed coordinates share one message.
    if (!readRouteNumber(node.attribute("lat").value(), point.latitude) ||
        !readRouteNumber(node.attribute("lon").value(), point.longitude) || !inRange(point)) {
      error = name + ":" + std::to_string(line) + ": <" + node.name() +
              "> needs lat from -90 to 90 and lon from -180 to 180";
      return false;
    }
    // An absent or unreadable height leaves altitude unset; it doesn't fail the file.
    double altitude = 0;
    if (readRouteNumber(node.child_value("ele"), altitude)) point.altitude = altitude;
    point.name = node.child_value("name");
    const std::string time = node.child_value("time");
    // No time is fine, but one that is there and can't be parsed fails the whole file.
    if (!time.empty()) {
      SimTime parsed;
      if (!parseIsoTime(time, parsed)) {
        error = name + ":" + std::to_string(line) + ": time \"" + time + "\" is not a UTC time";
        return false;
      }
      point.time = parsed;
    }
    points.push_back(point);
  }
  if (points.empty()) {
    error = name + ": the GPX file has no track, route or waypoints";
    return false;
  }
  return true;
}

bool parseCsvRoute(const std::string& text, const std::string& name,
                   std::vector<RoutePoint>& points, std::string& error) {
  points.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so messages give the line an editor
    // shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    // The fields are views into line and end with it. A trailing comma makes one more, empty
    // field: "48.1,11.5," has three and is refused for its speed.
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
      fields.push_back(rest.substr(0, comma));
      rest.remove_prefix(comma + 1);
    }
    fields.push_back(rest);
    RoutePoint point;
    double speed = 0;
    const bool numbers = (fields.size() == 2 || fields.size() == 3) &&
                         readRouteNumber(fields[0], point.latitude) &&
                         readRouteNumber(fields[1], point.longitude) &&
                         (fields.size() == 2 || readRouteNumber(fields[2], speed));
    if (!numbers && points.empty() && number == 1) continue;  // a heading line
    if (!numbers || !inRange(point) || speed < 0) {
      error = name + ":" + std::to_string(number) +
              ": expected lat,lon[,speed] (degrees, m/s), not \"" + line + "\"";
      return false;
    }
    if (fields.size() == 3) point.speed = speed;
    points.push_back(point);
  }
  if (points.empty()) {
    error = name + ": the CSV file has no points";
    return false;
  }
  return true;
}

bool loadRoute(const std::string& path, std::vector<RoutePoint>& points, std::string& error) {
  std::string text;
  if (!readWholeFile(path, text, error)) return false;
  return endsWithGpx(path) ? parseGpx(text, path, points, error)
                           : parseCsvRoute(text, path, points, error);
}
