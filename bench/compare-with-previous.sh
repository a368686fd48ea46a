#!/bin/bash
# Decoder speed of the working tree against a previous commit, measured alternately in one run
# (absolute times on a shared machine swing from minute to minute; ratios taken side by side
# hold).
#
#   bench/compare-with-previous.sh [COMMIT [ROUNDS]]
#
# COMMIT defaults to the commit before the one that added this script, ROUNDS (at least 5) to 7.
# Both sides are built with Release flags in a temporary folder. The previous side is built from
# its own library sources and THIS tree's bench/nmea_bench.cpp, which uses only the decoders'
# public interface: both binaries then run the same benchmark code (GGA-only benchmark and
# allocation counters included), and only the library differs. Each round runs both binaries,
# in alternating order, on DecodeReused, DecodeGgaLines and DecodeFresh; the script prints the
# median CPU time per sentence of each side (CPU time: the machine is shared), the ratio
# current/previous of those medians and the median of the rounds' own ratios (steadier when the
# machine's speed shifts between rounds), the allocations per sentence and the load average.
set -euo pipefail

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
introduced=$(git -C "$repo" log --diff-filter=A --format=%H -- bench/compare-with-previous.sh | tail -n 1)
default_previous=${introduced:+$introduced~1}
previous=${1:-${default_previous:-HEAD}}
rounds=${2:-7}
corpus=${EZZ_CORPUS_DIR:-$repo/../shared/corpus}
filter='^(DecodeReused|DecodeGgaLines|DecodeFresh)$'

if ((rounds < 5)); then
  echo "compare-with-previous: at least 5 rounds, not $rounds" >&2
  exit 2
fi
if [[ ! -f $corpus/sentences.txt ]]; then
  echo "compare-with-previous: no $corpus/sentences.txt (set EZZ_CORPUS_DIR)" >&2
  exit 2
fi
corpus=$(cd "$corpus" && pwd)
previous_commit=$(git -C "$repo" rev-parse --verify "$previous^{commit}")

work=$(mktemp -d)
cleanup() {
  git -C "$repo" worktree remove --force "$work/previous-source" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

git -C "$repo" worktree add --detach --quiet "$work/previous-source" "$previous_commit"
cp "$repo/bench/nmea_bench.cpp" "$work/previous-source/bench/nmea_bench.cpp"

build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DEZZ_GUI=OFF -DEZZ_TESTS=OFF -DEZZ_BENCH=ON \
    -DEZZ_CORPUS_DIR="$corpus" >"$2.log" 2>&1 &&
    cmake --build "$2" -j2 --target nmea_bench >>"$2.log" 2>&1 ||
    { echo "compare-with-previous: build of $1 failed, see:" >&2; tail -n 30 "$2.log" >&2; exit 1; }
}
echo "Building $(git -C "$repo" rev-parse --short "$previous_commit") (previous) and the working tree (current)..."
build "$work/previous-source" "$work/previous"
build "$repo" "$work/current"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
  order=(previous current)
  ((round % 2 == 0)) && order=(current previous)
  for side in "${order[@]}"; do
    "$work/$side/bench/nmea_bench" --benchmark_filter="$filter" --benchmark_format=json \
      >"$work/$side-$round.json"
  done
  echo "round $round of $rounds done (load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys

work, rounds = sys.argv[1], int(sys.argv[2])
times = {}   # (side, benchmark) -> [ns per sentence]
allocs = {}  # (side, benchmark) -> [allocations per sentence]
for side in ("previous", "current"):
    for round in range(1, rounds + 1):
        with open(f"{work}/{side}-{round}.json") as f:
            for b in json.load(f)["benchmarks"]:
                key = (side, b["name"])
                scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
                times.setdefault(key, []).append(b["cpu_time"] * scale)
                allocs.setdefault(key, []).append(b.get("allocsPerSentence", float("nan")))

print(f"\n{'benchmark':<16}{'previous ns':>13}{'current ns':>13}{'ratio':>8}{'round ratio':>13}"
      f"{'allocs prev':>13}{'allocs cur':>12}")
for name in ("DecodeReused", "DecodeGgaLines", "DecodeFresh"):
    before = statistics.median(times[("previous", name)])
    after = statistics.median(times[("current", name)])
    # The two runs of one round are back to back: their ratio holds when the machine's speed
    # changes between rounds.
    round_ratio = statistics.median(
        a / b for a, b in zip(times[("current", name)], times[("previous", name)]))
    alloc_before = statistics.median(allocs[("previous", name)])
    alloc_after = statistics.median(allocs[("current", name)])
    print(f"{name:<16}{before:>13.1f}{after:>13.1f}{after / before:>8.3f}{round_ratio:>13.3f}"
          f"{alloc_before:>13.2f}{alloc_after:>12.2f}")
print(f"\nmedians of {rounds} alternating rounds; ratio = current / previous of the medians,")
print("round ratio = median of the rounds' current / previous")
EOF
