#!/usr/bin/python3
"""Checks the simulated receiver's route sentences against pynmea2 and GeographicLib.

Along a three-leg GPX route with turns, every route sentence must parse in pynmea2 with a
valid checksum, and the bearings, distances and cross-track errors it carries must agree with
the ones computed here from the reported position: within 0.1 degree and 0.1 % (1 m near zero).
The leg is followed here on its own: it must switch the epoch after the reported position comes
within the arrival radius of its destination or passes the perpendicular there.
Run it with Debian's /usr/bin/python3, which sees python3-nmea2 and python3-geographiclib.
"""
import argparse
import json
import math
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pynmea2
from geographiclib.geodesic import Geodesic

WGS84 = Geodesic.WGS84
METRES_PER_MILE = 1852
EARTH_RADIUS = 6371008.8
RADIUS = 50


def waypoints_of(path):
    namespace = {"gpx": "http://www.topografix.com/GPX/1/1"}
    points = []
    for number, point in enumerate(ElementTree.parse(path).getroot().iterfind(".//gpx:rtept",
                                                                            namespace)):
        name = point.findtext("gpx:name", default="", namespaces=namespace).strip()
        points.append((name or f"WP{number + 1:03d}", float(point.get("lat")),
                       float(point.get("lon"))))
    return points


def degrees(text, hemisphere):
    """ddmm.mmmm or dddmm.mmmm as decimal degrees, south and west negative."""
    whole, minutes = divmod(float(text), 100)
    value = whole + minutes / 60
    return -value if hemisphere in ("S", "W") else value


def cross_track(origin, destination, lat, lon):
    """Metres right of the great circle from origin to destination (spherical, on geodesic
    distances and azimuths, which is exact enough for legs of a few kilometres)."""
    leg = WGS84.Inverse(origin[1], origin[2], destination[1], destination[2])
    there = WGS84.Inverse(origin[1], origin[2], lat, lon)
    angle = math.radians(there["azi1"] - leg["azi1"])
    return EARTH_RADIUS * math.asin(math.sin(there["s12"] / EARTH_RADIUS) * math.sin(angle))


def arrived(origin, destination, lat, lon):
    to_destination = WGS84.Inverse(lat, lon, destination[1], destination[2])
    if to_destination["s12"] <= RADIUS:
        return True
    leg = WGS84.Inverse(origin[1], origin[2], destination[1], destination[2])
    back = WGS84.Inverse(destination[1], destination[2], lat, lon)
    return math.cos(math.radians(back["azi1"] - leg["azi2"])) > 0


class Check:
    def __init__(self):
        self.failures = []

    def bearing(self, where, ours, expected):
        difference = (float(ours) - expected + 180) % 360 - 180
        if abs(difference) > 0.1:
            self.failures.append(f"{where}: bearing {ours}, expected {expected:.3f}")

    def distance(self, where, ours_miles, expected_metres):
        ours = float(ours_miles) * METRES_PER_MILE
        if abs(ours - expected_metres) > max(1.0, 0.001 * abs(expected_metres)):
            self.failures.append(f"{where}: {ours:.2f} m, expected {expected_metres:.2f} m")

    def same(self, where, ours, expected):
        if ours != expected:
            self.failures.append(f"{where}: {ours!r}, expected {expected!r}")


def check_epoch(check, epoch, origin, destination, waypoints):
    lat, lon = epoch["lat"], epoch["lon"]
    to_destination = WGS84.Inverse(lat, lon, destination[1], destination[2])
    leg = WGS84.Inverse(origin[1], origin[2], destination[1], destination[2])
    xte = cross_track(origin, destination, lat, lon)
    is_arrived = arrived(origin, destination, lat, lon)
    kinds = {}
    for line in epoch["lines"]:
        where = f"{epoch['elapsed']} s: {line}"
        parsed = pynmea2.parse(line, check=True)
        kind = parsed.sentence_type
        kinds.setdefault(kind, []).append(parsed)
        if kind == "RMB":
            check.same(where, (parsed.origin_waypoint_id, parsed.dest_waypoint_id),
                       (origin[0], destination[0]))
            check.distance(where + " XTE", parsed.cross_track_error, abs(xte))
            if abs(xte) > 1:
                check.same(where + " steer", parsed.cte_correction_dir, "L" if xte > 0 else "R")
            check.distance(where + " range", parsed.dest_range, to_destination["s12"])
            check.bearing(where, parsed.dest_true_bearing, to_destination["azi1"] % 360)
            closing = epoch["speed"] * math.cos(math.radians(epoch["course"] -
                                                             to_destination["azi1"]))
            if abs(float(parsed.dest_velocity) - closing * 3600 / 1852) > 0.01:
                check.failures.append(f"{where}: closing velocity, expected {closing}")
            check.same(where + " arrival", parsed.arrival_alarm, "A" if is_arrived else "V")
        elif kind == "APB":
            check.distance(where + " XTE", parsed.cross_track_err_mag, abs(xte))
            check.bearing(where + " origin to destination", parsed.bearing_to_dest,
                          leg["azi1"] % 360)
            check.bearing(where + " to destination", parsed.bearing_pres_dest,
                          to_destination["azi1"] % 360)
            check.same(where + " destination", parsed.dest_waypoint_id, destination[0])
        elif kind == "XTE":
            check.distance(where + " XTE", parsed.cross_track_err_dist, abs(xte))
        elif kind == "BWC":
            check.bearing(where, parsed.true_track, to_destination["azi1"] % 360)
            check.distance(where + " range", parsed.range_next, to_destination["s12"])
            check.same(where + " waypoint", parsed.waypoint_name, destination[0])
        elif kind == "BOD":
            check.bearing(where, parsed.bearing_t, leg["azi1"] % 360)
            check.same(where + " waypoints", (parsed.start, parsed.dest),
                       (origin[0], destination[0]))
        elif kind == "WPL":
            check.same(where, parsed.waypoint_id in [w[0] for w in waypoints], True)
    check.same(f"{epoch['elapsed']} s: AAM", "AAM" in kinds, is_arrived)
    for kind in ("RMB", "APB", "XTE", "BWC", "BOD"):
        check.same(f"{epoch['elapsed']} s: one {kind}", len(kinds.get(kind, [])), 1)
    return kinds, is_arrived


def check_version(dump, route, version, waypoints):
    run = subprocess.run(
        [dump, "--route", route, "--speed", "6", "--noise", "4",
         "--arrival-radius", str(RADIUS), "--spoof", "250,120,45,1",
         "--sentences", "RMB,APB,XTE,BWC,BOD,WPL,RTE,AAM", "--nmea", version, "800"],
        check=True, capture_output=True, text=True)
    check = Check()
    origin = ("START", waypoints[0][1], waypoints[0][2])
    destination_index = 1
    switches = []
    route_ids = []
    for text in run.stdout.splitlines():
        epoch = json.loads(text)
        destination = waypoints[destination_index]
        kinds, is_arrived = check_epoch(check, epoch, origin, destination, waypoints)
        for rte in kinds.get("RTE", []):
            route_ids += rte.data[4:]
        if "WPL" in kinds:
            check.same(f"{epoch['elapsed']} s: WPL", [p.waypoint_id for p in kinds["WPL"]],
                       [w[0] for w in waypoints])
            for parsed, waypoint in zip(kinds["WPL"], waypoints):
                position = (degrees(parsed.lat, parsed.lat_dir), degrees(parsed.lon, parsed.lon_dir))
                if max(abs(position[0] - waypoint[1]), abs(position[1] - waypoint[2])) > 1e-5:
                    check.failures.append(f"WPL {parsed}: expected {waypoint}")
        if is_arrived and destination_index + 1 < len(waypoints):
            switches.append(epoch["elapsed"])
            origin = destination
            destination_index += 1
    check.same("legs switched", len(switches), len(waypoints) - 2)
    check.same("RTE every 10 s", route_ids, [w[0] for w in waypoints] * 80)
    for failure in check.failures[:30]:
        print(f"NMEA {version}: {failure}")
    print(f"NMEA {version}: {len(check.failures)} failures; legs switched after {switches} s")
    return not check.failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--route", required=True)
    arguments = parser.parse_args()
    waypoints = waypoints_of(arguments.route)
    passed = [check_version(arguments.dump, arguments.route, version, waypoints)
              for version in ("2.1", "2.3", "4.11")]
    return 0 if all(passed) else 1


if __name__ == "__main__":
    sys.exit(main())
