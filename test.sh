#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the libFuzzer targets for 60 seconds together, seeded from the real captures (ASan + UBSan);
#   2. the wx-free tests under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the threaded core tests under ThreadSanitizer;
#   4. the Debian package made from the normal build, checked (lintian, validators, its programs);
#   5. everything, GUI tests included, in the normal build under Xvfb (its CTest summary ends the run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
# The Signal K server that the AIS tests feed goes into a cache folder while the first builds run.
signalk_log=$(mktemp)
scripts/install-signalk.sh >"$signalk_log" 2>&1 &
signalk_install=$!
jobs=$(nproc)
corpus="$(cd .. && pwd)/shared/corpus"

# Each step prints the seconds since the start, so a slow CI run shows where its time went.
started=$SECONDS
step() { printf '\n=== [%ds] %s\n' "$((SECONDS - started))" "$*"; }

step "fuzz build (clang, ASan + UBSan)"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DEZZ_FUZZ=ON -DEZZ_UNITY=ON -DEZZ_GUI=OFF -DEZZ_TESTS=OFF -DEZZ_BENCH=OFF \
  -DEZZ_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j"$jobs" --target ezz_fuzz_targets
step "fuzz runs, 60 s"
fuzz/run-fuzz.sh build-fuzz/fuzz "$corpus" 60

step "sanitizer build (ASan + UBSan, no GUI)"
cmake -S . -B build-asan -DEZZ_GUI=OFF -DEZZ_TESTS=ON -DEZZ_BENCH=OFF -DEZZ_UNITY=ON -DEZZ_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j"$jobs"
wait "$signalk_install" || { cat "$signalk_log"; exit 1; }
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs"

step "thread sanitizer build (core)"
cmake -S . -B build-tsan -DEZZ_GUI=OFF -DEZZ_TESTS=ON -DEZZ_BENCH=OFF -DEZZ_UNITY=ON -DEZZ_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target ezz_core_tests
ctest --test-dir build-tsan --output-on-failure -L core -j"$jobs"

step "normal build"
cmake -S . -B build -DEZZ_GUI=ON -DEZZ_TESTS=ON -DEZZ_BENCH=ON -DEZZ_UNITY=ON -DEZZ_SANITIZE= >/dev/null
cmake --build build -j"$jobs"
step "Debian package of the normal build"
scripts/check-package.sh build "$corpus"
step "all tests of the normal build (GUI tests under Xvfb)"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j"$jobs"
