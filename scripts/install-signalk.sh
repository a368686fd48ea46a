#!/usr/bin/env bash
# Installs the Signal K server that the AIS tests feed (npm signalk-server, pinned) into a cache
# folder outside the repository, and Node.js with npm from Debian when they are missing.
#   scripts/install-signalk.sh [DIR]   -> DIR/node_modules/signalk-server
#   scripts/install-signalk.sh --dir   prints the folder the tests look in
# DIR defaults to ${XDG_CACHE_HOME:-~/.cache}/ezerozade/signalk-server-VERSION. A second run with
# the pinned version in place does nothing. 2.23.0 asks for Node 20; Debian 12's Node 18 runs it
# with a warning.
set -euo pipefail
version=2.23.0
dir=${XDG_CACHE_HOME:-$HOME/.cache}/ezerozade/signalk-server-$version
if [[ "${1:-}" == --dir ]]; then
  echo "$dir"
  exit 0
fi
dir=${1:-$dir}

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update -q
  $sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q nodejs npm
fi

installed="$dir/node_modules/signalk-server/package.json"
if [[ -f "$installed" ]] && grep -q "\"version\": \"$version\"" "$installed"; then
  exit 0
fi
mkdir -p "$dir"
npm install --prefix "$dir" --no-audit --no-fund --omit=dev --no-save --loglevel=error \
  "signalk-server@$version"
