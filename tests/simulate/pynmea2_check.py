#!/usr/bin/python3
"""Cross-checks the simulated receiver's sentences against pynmea2, an independent parser.

For every NMEA version, talker and a run with and without fix, every line must parse with a
valid checksum, and the values pynmea2 reads must equal the model's within the precision they
are written with. Run it with Debian's /usr/bin/python3, which sees python3-nmea2.
"""
import argparse
import datetime
import json
import subprocess
import sys

import pynmea2

KNOTS = 3600 / 1852


class Check:
    def __init__(self):
        self.failures = []
        self.lines = 0

    def equal(self, line, what, ours, theirs, tolerance=0.0):
        if ours is None or theirs is None or abs(float(ours) - float(theirs)) > tolerance + 1e-9:
            self.failures.append(f"{what}: model {ours!r}, pynmea2 {theirs!r}: {line}")

    def same(self, line, what, ours, theirs):
        if ours != theirs:
            self.failures.append(f"{what}: model {ours!r}, pynmea2 {theirs!r}: {line}")


def model_time(text):
    return datetime.datetime.strptime(text[:19], "%Y-%m-%dT%H:%M:%S").replace(
        tzinfo=datetime.timezone.utc)


def check_position(check, line, parsed, state, decimals):
    if not state["fix"]:
        check.same(line, "empty latitude", "", parsed.lat)
        return
    tolerance = 0.5 * 10 ** -decimals / 60
    check.equal(line, "latitude", state["lat"], parsed.latitude, tolerance)
    check.equal(line, "longitude", state["lon"], parsed.longitude, tolerance)


def check_time(check, line, parsed_time, state):
    when = model_time(state["time"])
    check.same(line, "time", (when.hour, when.minute, when.second),
               (parsed_time.hour, parsed_time.minute, parsed_time.second))


def check_line(check, line, state, version, decimals):
    parsed = pynmea2.parse(line, check=True)
    kind = parsed.sentence_type
    fix = state["fix"]
    fields = line.split("*")[0].split(",")
    if kind == "GGA":
        check_time(check, line, parsed.timestamp, state)
        check_position(check, line, parsed, state, decimals)
        check.equal(line, "quality", state["quality"], parsed.gps_qual)
        check.equal(line, "satellites used", state["used"], int(parsed.num_sats))
        if fix:
            check.equal(line, "HDOP", state["hdop"], parsed.horizontal_dil, 0.005)
            check.equal(line, "altitude", state["alt"], parsed.altitude, 0.05)
    elif kind == "RMC":
        check_time(check, line, parsed.timestamp, state)
        check_position(check, line, parsed, state, decimals)
        check.same(line, "status", "A" if fix else "V", parsed.status)
        when = model_time(state["time"])
        check.same(line, "date", when.date(), parsed.datestamp)
        if fix:
            check.equal(line, "speed", state["speed"] * KNOTS, parsed.spd_over_grnd, 0.0005)
            check.equal(line, "course", state["course"], parsed.true_course, 0.005)
        # This pynmea2 reads no RMC field after the magnetic variation: compare them ourselves.
        expected = {"2.1": [], "2.3": ["A" if fix else "N"],
                    "4.11": ["A" if fix else "N", "S" if fix else "V"]}[version]
        check.same(line, "mode and navigational status", expected, fields[12:])
    elif kind == "GLL":
        check_time(check, line, parsed.timestamp, state)
        check_position(check, line, parsed, state, decimals)
        check.same(line, "status", "A" if fix else "V", parsed.status)
        if version != "2.1":
            check.same(line, "mode", "A" if fix else "N", parsed.faa_mode)
    elif kind == "VTG":
        if fix:
            check.equal(line, "track", state["course"], parsed.true_track, 0.005)
            check.equal(line, "knots", state["speed"] * KNOTS, parsed.spd_over_grnd_kts, 0.0005)
            check.equal(line, "km/h", state["speed"] * 3.6, parsed.spd_over_grnd_kmph, 0.0005)
        if version != "2.1":
            check.same(line, "mode", "A" if fix else "N", parsed.faa_mode)
    elif kind == "GSA":
        check.same(line, "fix type", "3" if fix else "1", parsed.mode_fix_type)
        listed = [getattr(parsed, f"sv_id{i:02d}") for i in range(1, 13)]
        listed = [int(x) for x in listed if x]
        used = [v["id"] for v in state["views"] if v["used"]]
        for prn in listed:
            if prn not in used:
                check.failures.append(f"GSA lists {prn}, not used by the model: {line}")
        if fix:
            check.equal(line, "PDOP", state["pdop"], parsed.pdop, 0.005)
            check.equal(line, "HDOP", state["hdop"], parsed.hdop, 0.005)
            check.equal(line, "VDOP", state["vdop"], parsed.vdop, 0.005)
        if version == "4.11":
            systems = {"GP": "1", "GL": "2", "GA": "3"}
            talkers = [v["talker"] for v in state["views"] if v["used"]]
            if line[1:3] != "GN":
                check.same(line, "system ID", systems[line[1:3]], fields[18])
            elif talkers:
                check.same(line, "system ID known", True, fields[18] in ("1", "2", "3"))
    elif kind == "GSV":
        views = [v for v in state["views"] if v["talker"] == line[1:3]]
        check.equal(line, "in view", len(views), int(parsed.num_sv_in_view))
        first = (int(parsed.msg_num) - 1) * 4
        for i, view in enumerate(views[first:first + 4], start=1):
            check.equal(line, "PRN", view["id"], int(getattr(parsed, f"sv_prn_num_{i}")))
            check.equal(line, "elevation", view["elevation"], int(getattr(parsed, f"elevation_deg_{i}")), 0.5)
            azimuth = int(getattr(parsed, f"azimuth_{i}"))
            check.equal(line, "azimuth", view["azimuth"] % 360,
                        azimuth + (360 if view["azimuth"] > 359.5 and azimuth == 0 else 0), 0.5)
            check.equal(line, "SNR", view["snr"], int(getattr(parsed, f"snr_{i}")))
        if version == "4.11":
            # pynmea2 reads by position: in a short GSV the signal ID is the last field.
            expected = "7" if line.startswith("$GA") else "1"
            check.same(line, "signal ID", expected, fields[-1])
    elif kind == "ZDA":
        when = model_time(state["time"])
        check_time(check, line, parsed.timestamp, state)
        check.same(line, "date", (when.day, when.month, when.year),
                   (int(parsed.day), int(parsed.month), int(parsed.year)))
    elif kind == "GNS":
        check_time(check, line, parsed.timestamp, state)
        check_position(check, line, parsed, state, decimals)
        check.equal(line, "satellites used", state["used"], int(parsed.num_sats))
    elif kind == "GST":
        check_time(check, line, parsed.timestamp, state)
        if fix:
            float(parsed.std_dev_latitude)
    else:
        check.failures.append(f"unexpected sentence {kind}: {line}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dump", required=True, help="the simulate_dump program")
    args = parser.parse_args()
    check = Check()
    runs = []
    for version in ("2.1", "2.3", "4.11"):
        for talker in ("GP", "GN", "GL", "GA"):
            for decimals in ("2", "4", "6"):
                runs.append((version, ["--nmea", version, "--talker", talker, "--decimals", decimals,
                                       "--speed", "12.5", "--course", "237.5", "--position",
                                       "-33.8568,151.2153,40", "--noise", "2"], int(decimals)))
        runs.append((version, ["--nmea", version, "--cold-start", "3", "--position", "48.1173,-11.5167"], 4))
    for version, options, decimals in runs:
        run = subprocess.run([args.dump, *options, "12"], capture_output=True, check=True, text=True)
        for text in run.stdout.splitlines():
            state = json.loads(text)
            for line in state["lines"]:
                check.lines += 1
                try:
                    check_line(check, line, state, version, decimals)
                except (pynmea2.ParseError, ValueError, TypeError, AttributeError) as error:
                    check.failures.append(f"{type(error).__name__}: {error}: {line}")
    print(f"{len(runs)} runs, {check.lines} lines parsed by pynmea2")
    for failure in check.failures[:40]:
        print("FAIL", failure)
    return 1 if check.failures or check.lines == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
