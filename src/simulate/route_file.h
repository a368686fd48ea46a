// Routes read from files: a GPX track, route or waypoint list (pugixml), or a CSV of
// lat,lon[,speed] lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulate/sim_time.h"

struct RoutePoint {
  double latitude = 0;
  double longitude = 0;
  std::optional<double> altitude;
  std::optional<double> speed;  // m/s on the leg that starts here (CSV)
  std::optional<SimTime> time;  // when the point is passed (GPX)
  std::string name;             // GPX <name>, UTF-8; empty for none
};

// Reads a route; a file whose name ends in .gpx (any case) is GPX, any other CSV. Returns
// false with a message naming the file and, where one is at fault, its line.
bool loadRoute(const std::string& path, std::vector<RoutePoint>& points, std::string& error);

// The readers on text already in memory; `name` stands for the file in messages.
bool parseGpx(const std::string& text, const std::string& name, std::vector<RoutePoint>& points,
              std::string& error);
bool parseCsvRoute(const std::string& text, const std::string& name,
                   std::vector<RoutePoint>& points, std::string& error);

// The whole file, or false with a message naming it.
bool readWholeFile(const std::string& path, std::string& text, std::string& error);
