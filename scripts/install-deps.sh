#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those, so a second run is fast.
# Usage: scripts/install-deps.sh build|test
set -euo pipefail

build_pkgs=(build-essential cmake pkg-config ccache libwxgtk3.2-dev libgtest-dev libgmock-dev
  libbenchmark-dev nlohmann-json3-dev libcli11-dev libgeographiclib-dev libpugixml-dev libasio-dev
  libmosquitto-dev)
test_pkgs=(xvfb xauth xdotool xclip gpsd gpsd-clients python3 python3-nmea2 clang libclang-rt-14-dev
  lintian desktop-file-utils appstream help2man man-db librsvg2-bin python3-geographiclib
  mosquitto mosquitto-clients)

wanted=("${build_pkgs[@]}")
[[ "${1:-build}" == test ]] && wanted+=("${test_pkgs[@]}")

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
  "${missing[@]}"
