#!/usr/bin/python3
"""Cross-checks the AIS decoding of `ezerozade-cli decode --modern` against gpsd's `gpsdecode -j`.

--capture FILE: every message that our decoder completes in FILE must have the same type, MMSI,
position, speed, course, heading and names as gpsdecode's reading of it, in the same order.
--simulate: the simulator's AIS output (--ais-targets, --aivdo) is read by gpsdecode, which must
decode every message: the MMSIs, start positions, speeds, courses and names of the vessels the
simulator lists must be what gpsdecode reads, and our decoder must agree with gpsdecode too.
gpsd sends type 24 only when part B completes a vessel, with the name of part A: part A is
matched to it by MMSI.
"""
import argparse
import json
import math
import re
import subprocess
import sys

COMPARED = ["type", "mmsi", "lat", "lon", "speed", "course", "heading", "shipname", "callsign",
            "name", "destination"]
TARGET = re.compile(r'^AIS target (\d+) class ([AB]) "([^"]*)" call sign (\S+) at '
                    r'(-?[\d.]+),(-?[\d.]+), ([\d.]+) kn, course ([\d.]+)$')


def gpsd_messages(lines):
    text = "".join(line + "\n" for line in lines if line.startswith("!"))
    result = subprocess.run(["gpsdecode", "-j"], input=text, capture_output=True, text=True,
                            check=True, timeout=60)
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def our_messages(cli, lines):
    result = subprocess.run([cli, "decode", "--modern"], input="".join(l + "\n" for l in lines),
                            capture_output=True, text=True, check=True, timeout=60)
    messages = []
    names = {}
    for line in result.stdout.splitlines():
        ais = json.loads(line).get("ais")
        if not ais or "fragment" in ais or "error" in ais:
            continue
        if ais["type"] == 24 and ais.get("partno") == 0:
            names[ais["mmsi"]] = ais["shipname"]
            continue
        if ais["type"] == 24 and ais["mmsi"] in names:
            ais["shipname"] = names[ais["mmsi"]]
        messages.append(ais)
    return messages


def differences(ours, theirs):
    found = []
    for key in COMPARED:
        if key not in ours or key not in theirs:
            continue
        a, b = ours[key], theirs[key]
        # gpsd says "nan" where we keep the code for "not available".
        if b == "nan" and (key, a) in (("speed", 102.3), ("course", 360.0)):
            continue
        if isinstance(a, (int, float)) and isinstance(b, (int, float)):
            # gpsd prints degrees to 6 decimals, and type 27's to 1.
            tolerance = 0.051 if ours["type"] == 27 and key in ("lat", "lon") else 6e-7
            if abs(a - b) > tolerance:
                found.append(f"{key}: ours {a}, gpsd {b}")
        elif a != b:
            found.append(f"{key}: ours {a!r}, gpsd {b!r}")
    return found


def compare(ours, theirs):
    """Messages in the same order; returns the failures."""
    failures = []
    if len(ours) != len(theirs):
        failures.append(f"{len(ours)} messages decoded by us, {len(theirs)} by gpsdecode")
    for index, (a, b) in enumerate(zip(ours, theirs)):
        for difference in differences(a, b):
            failures.append(f"message {index} (type {a.get('type')}, MMSI {a.get('mmsi')}): "
                            f"{difference}")
    return failures


def check_capture(args):
    with open(args.capture, encoding="latin-1") as capture:
        lines = [line.rstrip("\r\n") for line in capture]
    ours = our_messages(args.cli, lines)
    theirs = gpsd_messages(lines)
    failures = compare(ours, theirs)
    if not ours:
        failures.append("no AIS message decoded")
    return failures, f"{len(ours)} messages compared"


def check_simulation(args):
    command = [args.cli, "simulate", "--output", "-", "--count", "3", "--start-time",
               "2026-06-01T12:00:00Z", "--sentences", "GGA,RMC", "--seed", "7",
               "--ais-targets", str(args.targets), "--aivdo", "--position", "53.5,8.1"]
    result = subprocess.run(command, capture_output=True, text=True, check=True, timeout=60)
    targets = {}
    for line in result.stderr.splitlines():
        match = TARGET.match(line)
        if match:
            targets[int(match[1])] = match
    lines = result.stdout.splitlines()
    theirs = gpsd_messages(lines)
    failures = compare(our_messages(args.cli, lines), theirs)
    if len(targets) != args.targets:
        failures.append(f"{len(targets)} vessels listed, {args.targets} asked for")
    seen = {}
    for message in theirs:
        seen.setdefault(message["mmsi"], []).append(message)
    for mmsi, target in targets.items():
        messages = seen.get(mmsi, [])
        positions = [m for m in messages if m["type"] in (1, 18)]
        statics = [m for m in messages if m["type"] in (5, 24)]
        if not positions or not statics:
            failures.append(f"MMSI {mmsi}: gpsdecode read {len(positions)} position and "
                            f"{len(statics)} static reports")
            continue
        expected_type = 1 if target[2] == "A" else 18
        first = positions[0]
        if first["type"] != expected_type:
            failures.append(f"MMSI {mmsi}: type {first['type']} for class {target[2]}")
        # The first report is sent within 1.8 s of the start: at most 20 kn * 1.8 s, 19 m.
        north = (first["lat"] - float(target[5])) * 111320
        east = (first["lon"] - float(target[6])) * 111320 * math.cos(math.radians(first["lat"]))
        if math.hypot(north, east) > 25:
            failures.append(f"MMSI {mmsi}: first position {first['lat']},{first['lon']} is "
                            f"{math.hypot(north, east):.0f} m from the listed start")
        if abs(first["speed"] - float(target[7])) > 0.051 or \
           abs(first["course"] - float(target[8])) > 0.051:
            failures.append(f"MMSI {mmsi}: {first['speed']} kn, course {first['course']} read, "
                            f"{target[7]} kn, course {target[8]} listed")
        names = {m.get("shipname") for m in statics}
        callsigns = {m.get("callsign") for m in statics}
        if names != {target[3]} or callsigns != {target[4]}:
            failures.append(f"MMSI {mmsi}: names {names}, call signs {callsigns} read, "
                            f"{target[3]!r}, {target[4]!r} listed")
    own = seen.get(211999001, [])
    if len(own) != 3 or any(abs(m["lat"] - 53.5) > 1e-6 or abs(m["lon"] - 8.1) > 1e-6 for m in own):
        failures.append(f"own ship: {len(own)} reports, expected 3 at 53.5,8.1")
    return failures, f"{len(targets)} vessels and {len(theirs)} messages checked"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--capture")
    parser.add_argument("--simulate", action="store_true")
    parser.add_argument("--targets", type=int, default=40)
    args = parser.parse_args()
    failures, summary = check_simulation(args) if args.simulate else check_capture(args)
    for failure in failures[:40]:
        print(failure)
    print(("FAILED: " if failures else "ok: ") + summary)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
