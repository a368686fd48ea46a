#!/usr/bin/python3
"""Cross-checks `ezerozade-cli decode --ubx` against gpsd's `gpsdecode -j`, an independent reader.

On gpsd's own u-blox captures every UBX frame must have a valid checksum and every NAV-PVT
position must be one that gpsdecode reports. On a capture of the simulator's UBX output the
NAV-PVT positions and times must be gpsdecode's too.
"""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile


def decoded(cli, path):
    out = subprocess.run([cli, "decode", "--ubx", path], check=True, capture_output=True).stdout
    return [json.loads(line) for line in out.decode().splitlines()]


def gpsdecode_fixes(path):
    with open(path, "rb") as capture:
        out = subprocess.run(["gpsdecode", "-j"], stdin=capture, check=True,
                             capture_output=True).stdout
    fixes = []
    for line in out.decode(errors="replace").splitlines():
        report = json.loads(line)
        if report.get("class") == "TPV" and "lat" in report:
            fixes.append(report)
    return fixes


def pvt_time(fields):
    """The UTC time of NAV-PVT to the millisecond, as gpsdecode writes it."""
    start = datetime.datetime(fields["year"], fields["month"], fields["day"], fields["hour"],
                              fields["min"], fields["sec"])
    time = start + datetime.timedelta(milliseconds=round(fields["nano"] / 1e6))
    return time.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (time.microsecond // 1000)


def check(cli, path, with_times):
    frames = [o for o in decoded(cli, path) if o.get("protocol") == "ubx"]
    failures = ["%s: %s checksum %s" % (path, f["message"], f["checksum"])
                for f in frames if f["checksum"] != "valid"]
    tpvs = gpsdecode_fixes(path)
    seen = {(round(t["lat"], 7), round(t["lon"], 7), t.get("time") if with_times else None)
            for t in tpvs}
    pvts = [f["fields"] for f in frames if f["message"] == "NAV-PVT"]
    if not pvts:
        failures.append("%s: no NAV-PVT" % path)
    for pvt in pvts:
        key = (round(pvt["lat"], 7), round(pvt["lon"], 7), pvt_time(pvt) if with_times else None)
        if key not in seen:
            failures.append("%s: NAV-PVT %s not among gpsdecode's %d fixes" % (path, key, len(tpvs)))
    print("%s: %d frames, %d NAV-PVT, %d gpsdecode fixes" % (path, len(frames), len(pvts), len(tpvs)))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("captures", nargs="+")
    args = parser.parse_args()
    failures = []
    for capture in args.captures:
        failures += check(args.cli, capture, False)
    with tempfile.TemporaryDirectory() as folder:
        simulated = os.path.join(folder, "simulated.ubx")
        subprocess.run([args.cli, "simulate", "--protocol", "ubx", "--output", simulated,
                        "--rate", "10", "--count", "10", "--speed", "10", "--course", "45",
                        "--start-time", "2026-06-01T12:00:00Z"], check=True, capture_output=True)
        failures += check(args.cli, simulated, True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
