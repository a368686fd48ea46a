#!/usr/bin/env bash
# Installs what is missing, builds, and starts DEZ Ezerozade.
# On a desktop the window opens (COM1 is a virtual serial port unless --com1 says otherwise).
# Without a display it runs the simulated GPS receiver on a virtual port instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -DEZZ_TESTS=OFF -DEZZ_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/src/app/ezerozade "$@"
fi
port_link="${EZZ_PORT_LINK:-${XDG_RUNTIME_DIR:-/tmp}/ezerozade-gps}"
echo "No display found: running the simulated GPS receiver without a window; its serial port is $port_link."
exec build/src/cli/ezerozade-cli send --port "pty:$port_link" --loop "$@"
