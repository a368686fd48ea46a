#!/usr/bin/env bash
# Installs what is missing, builds, and starts DEZ Ezerozade.
# On a desktop the window opens (COM1 is a virtual serial port unless --com1 says otherwise).
# Without a display it runs the simulated GPS receiver on a virtual port instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -DEZZ_GUI=ON -DEZZ_SANITIZE= >/dev/null

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  cmake --build build -j"$(nproc)" --target ezerozade
  exec build/src/app/ezerozade "$@"
fi
# Headless: only the command-line program is needed.
cmake --build build -j"$(nproc)" --target ezerozade-cli
port_link="${EZZ_PORT_LINK:-${XDG_RUNTIME_DIR:-/tmp}/ezerozade-gps}"
mkdir -p "$(dirname "$port_link")"
echo "No display found: running the simulated GPS receiver (a moving receiver) without a window."
echo "Its virtual serial port: $port_link"
echo "Read it with gpsd:  gpsd -N -n -b $port_link"
exec build/src/cli/ezerozade-cli simulate --port "pty:$port_link" "$@"
