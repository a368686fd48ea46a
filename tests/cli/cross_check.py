#!/usr/bin/python3
"""Cross-checks `ezerozade-cli decode` against pynmea2, an independent parser, on real captures.

For every sentence that both accept with a valid checksum, the positions, times, dates, speeds,
courses, headings, altitudes, fix qualities, satellite counts and dilutions of precision that our
output shows (in the description, in the sentence written back from the decoded values, or in
the named fields of --modern) must agree with pynmea2's reading within the precision they are
written with. Disagreements that have a known, explained cause are listed and counted apart; any
other one fails the run. With --modern, every sentence that pynmea2 accepts with a valid
checksum must be decoded too. Run it with Debian's /usr/bin/python3, which sees python3-nmea2.
"""
import argparse
import datetime
import json
import math
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

import pynmea2
from pynmea2.nmea_utils import dm_to_sd

DESCRIBED_FIX = re.compile(
    r"^At (\d\d):(\d\d)\.(\d\d) (AM|PM) UTC, you were at Latitude (-?\d+) +(-?[\d.]+) (North|South), "
    r"Longitude (-?\d+) +(-?[\d.]+) (East|West)(.*)$")
RMC_MOTION = re.compile(r"^, making (\S+) knots, track made good (\S+) degrees true\."
                        r"( However, this data is not valid\.)?$")
DESCRIBED_HEADING = {
    "HDT": re.compile(r"^Your true heading is +(\S+) degrees\.$"),
    "HDM": re.compile(r"^The Magnetic heading is +(\S+) degrees\.$"),
}
# Where a written-back sentence carries a position: the first of its four fields.
WRITTEN_POSITION = {"WPL": (1, "lat", "lat_dir", "lon", "lon_dir"),
                    "BWC": (2, "lat_next", "lat_next_direction", "lon_next", "lon_next_direction"),
                    "BWR": (2, "lat_next", "lat_next_direction", "lon_next", "lon_next_direction"),
                    "RMB": (6, "dest_lat", "dest_lat_dir", "dest_lon", "dest_lon_dir")}
# Written-back reals ("%.3f"): field number, pynmea2 attribute, kind.
WRITTEN_REALS = {
    "VTG": [(1, "true_track", "heading"), (3, "mag_track", "heading"),
            (5, "spd_over_grnd_kts", "speed"), (7, "spd_over_grnd_kmph", "speed")],
    "VHW": [(1, "heading_true", "heading"), (3, "heading_magnetic", "heading"),
            (5, "water_speed_knots", "speed"), (7, "water_speed_km", "speed")],
    "HDG": [(1, "heading", "heading")],
    "RMB": [(12, "dest_velocity", "speed")],
    "GGA": [(8, "horizontal_dil", "dilution"), (9, "altitude", "altitude")],
    "GSA": [(15, "pdop", "dilution"), (16, "hdop", "dilution"), (17, "vdop", "dilution")],
}
# Written-back integers ("%d"): field number, pynmea2 attribute, kind.
WRITTEN_INTEGERS = {
    "GGA": [(6, "gps_qual", "fix quality"), (7, "num_sats", "satellites")],
}
# Named fields of --modern: our name, pynmea2 attribute, kind, tolerance.
NAMED_NUMBERS = {
    "GNS": [("satellitesInUse", "num_sats", "satellites", 0), ("horizontalDilution", "hdop", "dilution", 0),
            ("altitude", "altitude", "altitude", 0)],
    "GST": [("rangeRms", "rms", "error", 0), ("latitudeError", "std_dev_latitude", "error", 0),
            ("longitudeError", "std_dev_longitude", "error", 0),
            ("altitudeError", "std_dev_altitude", "error", 0)],
    "GBS": [("latitudeError", "lat_err", "error", 0), ("longitudeError", "lon_err", "error", 0),
            ("altitudeError", "alt_err", "error", 0)],
}
GSV_IN_VIEW = re.compile(r"^Message \d+ of \d+: (\d+) satellites are in view")


def decimals_of(text):
    return len(text.split(".", 1)[1]) if "." in text else 0


def number(value):
    """pynmea2's reading as a float, or None where it has none (empty or not a number)."""
    if value is None or value == "" or isinstance(value, (datetime.time, datetime.date)):
        return None
    try:
        result = float(value)
    except (TypeError, ValueError):
        return None
    return result if math.isfinite(result) else None


def degrees_of(value):
    """Degrees of a coordinate written as degrees times 100 plus minutes."""
    whole = math.floor(value)
    return (whole - whole % 100) / 100 + (whole % 100 + value - whole) / 60


def signed_degrees(text, direction, positive):
    """pynmea2's degrees of a coordinate field, or None when it cannot read it."""
    if direction not in positive:
        return None
    try:
        degrees = dm_to_sd(text)
    except (AttributeError, ValueError):
        return None
    return degrees if direction == positive[0] else -degrees


class Checker:
    def __init__(self):
        self.compared = Counter()
        self.agreed = Counter()
        self.explained = defaultdict(list)
        self.disagreements = []

    def check(self, kind, line, what, ours, theirs, tolerance, explain=None):
        if ours is None or theirs is None:
            return
        self.compared[kind] += 1
        if abs(ours - theirs) <= tolerance + 1e-9 * max(1.0, abs(theirs)):
            self.agreed[kind] += 1
            return
        reason = explain() if explain else None
        if reason:
            self.explained[reason].append(line)
        else:
            self.disagreements.append(f"{kind} {what}: ours {ours!r}, pynmea2 {theirs!r}: {line}")

    def check_time(self, line, ours, theirs):
        if not isinstance(theirs, datetime.time):
            return
        self.compared["time"] += 1
        if ours == (theirs.hour, theirs.minute, theirs.second):
            self.agreed["time"] += 1
        else:
            self.disagreements.append(f"time: ours {ours}, pynmea2 {theirs}: {line}")


def check_described_fix(checker, line, parsed, description):
    match = DESCRIBED_FIX.match(description)
    if not match:
        checker.disagreements.append(f"description not understood: {description!r}: {line}")
        return None
    hour, minute, second, half = int(match[1]) % 12, int(match[2]), int(match[3]), match[4]
    checker.check_time(line, (hour + (12 if half == "PM" else 0), minute, second), parsed.timestamp)
    for index, field, direction, positive in ((5, "lat", "lat_dir", "NS"), (8, "lon", "lon_dir", "EW")):
        theirs = signed_degrees(getattr(parsed, field), getattr(parsed, direction), positive)
        ours = int(match[index]) + float(match[index + 1]) / 60
        if match[index + 2] in ("South", "West"):
            ours = -ours
        # Minutes are shown with five decimals.
        checker.check("position", line, field, ours, theirs, 0.5e-5 / 60,
                      minutes_beyond_sixty(getattr(parsed, field)))
    return match[11]


def minutes_beyond_sixty(field_text):
    """Explains a position whose minutes are 60 or more (8960.0000, sent by receivers without a
    fix): the description shows the whole degrees of the converted value (90) beside the
    minutes as written (60), so it reads one degree more than pynmea2's 90."""
    def explain():
        try:
            if float(field_text) % 100 >= 60:
                return "minutes of 60 or more: described as the converted degrees plus the raw minutes"
        except ValueError:
            pass
        return None
    return explain


def clock_of(text):
    """Hours, minutes and whole seconds of an hhmmss[.ss] field, or None."""
    if len(text) < 6 or not text[:6].isdigit():
        return None
    return int(text[0:2]), int(text[2:4]), int(text[4:6])


def check_named(checker, line, mnemonic, named, parsed):
    """The named fields of --modern: later types' positions, times and numbers."""
    if "latitude" in named:
        for field, direction, positive in (("latitude", "lat_dir", "NS"), ("longitude", "lon_dir", "EW")):
            pynmea_field = "lat" if field == "latitude" else "lon"
            theirs = signed_degrees(getattr(parsed, pynmea_field), getattr(parsed, direction), positive)
            ours = named[field]
            checker.check("position", line, field, ours, theirs, 1e-9,
                          minutes_beyond_sixty(getattr(parsed, pynmea_field)))
    if "utc" in named and clock_of(named["utc"]) is not None:
        checker.check_time(line, clock_of(named["utc"]), getattr(parsed, "timestamp", None))
    for ours_name, attribute, kind, tolerance in NAMED_NUMBERS.get(mnemonic, ()):
        checker.check(kind, line, attribute, named.get(ours_name), number(getattr(parsed, attribute)),
                      tolerance)


def leading_number(field_text):
    """Explains an integer field that pynmea2 cannot read as a whole, which we read up to its
    first non-digit."""
    def explain():
        if number(field_text) is not None and float(field_text) != int(float(field_text)):
            return "integer field written with a fraction: read up to the point"
        return None
    return explain


def check_line(checker, line, result, parsed):
    mnemonic = result["mnemonic"]
    description = result["description"]
    fields = result["encoded"].split("*", 1)[0].split(",")
    check_named(checker, line, mnemonic, result.get("fields", {}), parsed)
    if mnemonic == "GSV":
        match = GSV_IN_VIEW.match(description)
        if match:
            checker.check("satellites", line, "num_sv_in_view", int(match[1]),
                          number(parsed.num_sv_in_view), 0)
    for index, attribute, kind in WRITTEN_INTEGERS.get(mnemonic, ()):
        theirs = number(getattr(parsed, attribute))
        checker.check(kind, line, attribute, int(fields[index]), theirs, 0,
                      leading_number(getattr(parsed, attribute)))
    if mnemonic == "RMC" and isinstance(getattr(parsed, "datestamp", None), datetime.date):
        written = fields[9]
        theirs = parsed.datestamp
        checker.compared["date"] += 1
        if len(written) == 6 and written.isdigit() and (int(written[0:2]), int(written[2:4]), int(written[4:6])) == (theirs.day, theirs.month, theirs.year % 100):
            checker.agreed["date"] += 1
        else:
            checker.disagreements.append(f"date: ours {written}, pynmea2 {theirs}: {line}")

    if mnemonic in ("GGA", "GLL", "RMC"):
        rest = check_described_fix(checker, line, parsed, description)
        if mnemonic == "RMC" and rest is not None:
            motion = RMC_MOTION.match(rest)
            if not motion:
                checker.disagreements.append(f"RMC motion not understood: {rest!r}: {line}")
                return
            for text, attribute, kind in ((motion[1], "spd_over_grnd", "speed"),
                                          (motion[2], "true_course", "heading")):
                checker.check(kind, line, attribute, float(text), number(getattr(parsed, attribute)),
                              0.5 * 10 ** -decimals_of(text))
    if mnemonic in DESCRIBED_HEADING:
        match = DESCRIBED_HEADING[mnemonic].match(description)
        if not match:
            checker.disagreements.append(f"description not understood: {description!r}: {line}")
        else:
            checker.check("heading", line, "heading", float(match[1]), number(parsed.heading),
                          0.5 * 10 ** -decimals_of(match[1]))
    if mnemonic in WRITTEN_POSITION:
        first, lat, lat_dir, lon, lon_dir = WRITTEN_POSITION[mnemonic]
        for offset, field, direction, positive in ((0, lat, lat_dir, "NS"), (2, lon, lon_dir, "EW")):
            theirs = signed_degrees(getattr(parsed, field), getattr(parsed, direction), positive)
            if theirs is None:
                continue
            written = fields[first + offset]
            ours = degrees_of(float(written))
            if fields[first + offset + 1] == positive[1]:
                ours = -ours
            # Minutes are written with two decimals.
            checker.check("position", line, field, ours, theirs, 0.5e-2 / 60,
                          minutes_beyond_sixty(getattr(parsed, field)))
    for index, attribute, kind in WRITTEN_REALS.get(mnemonic, ()):
        checker.check(kind, line, attribute, float(fields[index]), number(getattr(parsed, attribute)),
                      0.5e-3)
    if mnemonic == "ZDA":
        for index, attribute in ((2, "day"), (3, "month"), (4, "year")):
            theirs = getattr(parsed, attribute)
            if isinstance(theirs, int):
                checker.check("time", line, attribute, int(fields[index]), theirs, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the ezerozade-cli program")
    parser.add_argument("--corpus", required=True, help="sentences.txt of the real captures")
    parser.add_argument("--modern", action="store_true", help="decode with --modern")
    args = parser.parse_args()

    with open(args.corpus, "rb") as corpus:
        lines = [raw.rstrip(b"\r\n").decode("latin-1") for raw in corpus]
    environment = dict(os.environ, TZ="UTC")
    command = [args.cli, "decode"] + ([] if args.modern else ["--original"]) + [args.corpus]
    run = subprocess.run(command, capture_output=True, check=True, env=environment)
    results = [json.loads(text) for text in run.stdout.decode("utf-8").splitlines()]
    if len(results) != len(lines):
        sys.exit(f"cross_check: {len(lines)} input lines but {len(results)} output lines")

    checker = Checker()
    accepted_by = Counter()
    for line, result in zip(lines, results):
        try:
            parsed = pynmea2.parse(line, check=True)
        except Exception:  # pynmea2 refuses it: not a sentence both accept
            parsed = None
        accepted_by["ours"] += result["ok"]
        accepted_by["pynmea2"] += parsed is not None
        if args.modern and parsed is not None and not result["ok"]:
            checker.disagreements.append(f"not decoded ({result['error']}): {line}")
        if not result["ok"] or parsed is None:
            continue
        accepted_by["both"] += 1
        check_line(checker, line, result, parsed)

    mode = "modern" if args.modern else "original"
    print(f"{mode} decoding; sentences: {len(lines)}; decoded by ours {accepted_by['ours']}, "
          f"by pynmea2 {accepted_by['pynmea2']}, by both {accepted_by['both']}")
    for kind in sorted(checker.compared):
        print(f"{kind}: {checker.agreed[kind]} of {checker.compared[kind]} values agree")
    for reason, examples in sorted(checker.explained.items()):
        print(f"explained ({len(examples)}): {reason}; e.g. {examples[0]}")
    for text in checker.disagreements[:40]:
        print("DISAGREE", text)
    if checker.disagreements:
        print(f"{len(checker.disagreements)} unexplained disagreements")
        return 1
    if not checker.compared:
        print("nothing was compared")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
