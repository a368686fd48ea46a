#!/usr/bin/python3
"""Remakes the golden outputs of the modern decoding: tests/cli/data/modern/<corpus path>.txt
holds a slice of one corpus file, <corpus path>.jsonl what `decode --modern` prints for it.

    tests/cli/remake_modern_goldens.py --cli build/src/cli/ezerozade-cli [--corpus ../shared/corpus]

The slice of a file is its first line of every kind (talker, type, result, error, checksum
verdict, named fields), at most PER_FILE lines, leaving out the lines whose output shows the
clock (a description without a time of its own): each file is decoded under three time zones
and only the lines that print the same under all of them are kept. Remake after a deliberate
change of the output, and review the difference."""
import argparse
import json
import os
import pathlib
import subprocess

PER_FILE = 12
ZONES = ("UTC", "Pacific/Kiritimati", "Etc/GMT+12")  # UTC, +14 h, -12 h: other dates too


def decoded(cli, path, zone):
    env = dict(os.environ, TZ=zone)
    out = subprocess.run([cli, "decode", "--modern", str(path)], env=env, check=True,
                         capture_output=True).stdout
    return out.split(b"\n")[:-1]


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--corpus", default=str(here.parents[2] / "shared" / "corpus"))
    args = parser.parse_args()
    corpus = pathlib.Path(args.corpus).resolve()
    target = here / "data" / "modern"
    for old in target.rglob("*"):
        if old.is_file():
            old.unlink()
    total = 0
    for path in sorted(p for p in corpus.rglob("*") if p.is_file()):
        lines = path.read_bytes().split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        # As decode reads them: a CR before the LF dropped.
        lines = [line[:-1] if line.endswith(b"\r") else line for line in lines]
        outputs = [decoded(args.cli, path, zone) for zone in ZONES]
        assert all(len(out) == len(lines) for out in outputs), path
        kinds = set()
        kept_lines, kept_outputs = [], []
        for i, line in enumerate(lines):
            if len({out[i] for out in outputs}) != 1:
                continue  # shows the clock
            result = json.loads(outputs[0][i])
            kind = (result.get("talker"), result.get("received"), result.get("ok"),
                    result.get("error"), result.get("checksum"),
                    tuple(result.get("fields", {}).keys()))
            if kind in kinds:
                continue
            kinds.add(kind)
            kept_lines.append(line)
            kept_outputs.append(outputs[0][i])
            if len(kept_lines) == PER_FILE:
                break
        relative = path.relative_to(corpus)
        stem = target / relative
        stem.parent.mkdir(parents=True, exist_ok=True)
        header = (f"# decode --modern of tests/cli/data/modern/{relative}.txt, a slice of the "
                  f"corpus file {relative}: its first line of each kind, at most {PER_FILE}, "
                  f"without clock-dependent lines. Made by tests/cli/remake_modern_goldens.py.\n")
        pathlib.Path(f"{stem}.txt").write_bytes(b"".join(l + b"\n" for l in kept_lines))
        pathlib.Path(f"{stem}.jsonl").write_bytes(
            header.encode() + b"".join(o + b"\n" for o in kept_outputs))
        total += 1
    print(f"{total} corpus files, slices in {target}")


if __name__ == "__main__":
    main()
