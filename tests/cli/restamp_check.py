#!/usr/bin/python3
"""Checks `send --pace recorded --restamp` against pynmea2, an independent parser.

A real capture is played to standard output, re-stamped. Every sentence whose time fields were
rewritten must parse with a valid checksum, the first one's time must be within a second of now,
and the later ones must keep the log's own spacing; every other line must be byte-identical to
the file as text mode reads it (comments left out). Run it with Debian's /usr/bin/python3.
"""
import argparse
import datetime
import subprocess
import sys

import pynmea2

TIMED = {"RMC", "GGA", "GLL", "GNS", "ZDA"}


def text_mode_lines(path):
    data = open(path, "rb").read().split(b"\x1a")[0].replace(b"\r\n", b"\n")
    lines = data.decode("latin-1").splitlines(keepends=True)
    return [line for line in lines if not line.startswith("#")]


def seconds_of_day(value):
    return value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    before = datetime.datetime.now(datetime.timezone.utc)
    run = subprocess.run([args.cli, "send", "--file", args.log, "--output", "-", "--pace",
                          "recorded", "--restamp", "--speed-factor", "100"],
                         capture_output=True, check=True)
    sent = run.stdout.decode("latin-1").splitlines(keepends=True)
    original = text_mode_lines(args.log)
    if len(sent) != len(original):
        sys.exit(f"{len(sent)} lines sent for {len(original)} in the log")

    failures = []
    first = None
    first_original = None
    rewritten = unchanged = 0
    for before_line, line in zip(original, sent):
        kind = before_line[3:6] if before_line.startswith("$") else ""
        if kind not in TIMED:
            if line != before_line:
                failures.append(f"changed: {before_line!r} -> {line!r}")
            unchanged += 1
            continue
        try:
            message = pynmea2.parse(line.strip(), check=True)
        except pynmea2.ParseError as error:
            failures.append(f"{line!r}: {error}")
            continue
        stamp = getattr(message, "timestamp", None)
        if not isinstance(stamp, datetime.time):
            unchanged += 1  # an empty time field stays empty
            continue
        rewritten += 1
        original_stamp = seconds_of_day(pynmea2.parse(before_line.strip()).timestamp)
        if first is None:
            first = seconds_of_day(stamp)
            first_original = original_stamp
            now = seconds_of_day(before)
            if abs((first - now + 43200) % 86400 - 43200) > 1.0:
                failures.append(f"first time {stamp} is not within a second of {before.time()}")
        spacing = (seconds_of_day(stamp) - first) % 86400
        if abs(spacing - (original_stamp - first_original) % 86400) > 0.011:
            failures.append(f"{line!r}: {spacing:.3f} s after the first, not as in the log")
        if kind == "RMC" and message.datestamp not in (before.date(),
                                                       (before + datetime.timedelta(days=1)).date()):
            failures.append(f"{line!r}: date {message.datestamp} is not today")
    print(f"{rewritten} re-stamped, {unchanged} unchanged, {len(failures)} failures")
    for failure in failures[:20]:
        print(failure)
    return 1 if failures or rewritten == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
