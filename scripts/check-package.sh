#!/usr/bin/env bash
# Builds the Debian package from a built folder and checks it as a user would meet it:
# lintian finds no errors (its other findings are printed), the desktop entry and the AppStream
# metainfo validate, and the content extracted into a scratch folder runs: both programs'
# --version, a decode of a real capture, manual pages that render without warnings, the help
# page where the installed window looks for it, the icon the desktop entry names.
# Usage: scripts/check-package.sh [BUILD_DIR [CORPUS_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
corpus=${2:-$(sed -n 's/^EZZ_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n $version ]] || fail "no package version in $build/CPackConfig.cmake"
deb="$build/package/ezerozade_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB -B "$build/package" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
[[ -f $deb ]] || fail "cpack made no $deb"
echo "package: $deb"

lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
echo "lintian: $(grep -vc 'running with root privileges' "$scratch/lintian.log") findings (errors fail)"
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian found errors"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
desktop="$(echo "$root"/usr/share/applications/*.desktop)"
desktop-file-validate "$desktop" >"$scratch/desktop.log" || { cat "$scratch/desktop.log"; fail "desktop entry does not validate"; }
[[ ! -s $scratch/desktop.log ]] && echo "desktop-file-validate: no findings" ||
  echo "desktop-file-validate: $(cat "$scratch/desktop.log")"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$scratch/appstream.log" ||
  { cat "$scratch/appstream.log"; fail "AppStream metainfo does not validate"; }

capture="$corpus/gpsd/garmin17n.log"
"$root/usr/bin/ezerozade-cli" decode "$capture" >"$scratch/decoded.json"
[[ $(wc -l <"$scratch/decoded.json") -eq $(wc -l <"$capture") ]] || fail "decode lost lines"
grep -q '"ok":true' "$scratch/decoded.json" || fail "decode decoded nothing"

for program in ezerozade ezerozade-cli; do
  shown=$("$root/usr/bin/$program" --version)
  [[ $shown == "$program $version" ]] || fail "$program --version says '$shown'"
  page="$root/usr/share/man/man1/$program.1.gz"
  MANWIDTH=80 man -l "$page" >"$scratch/$program.txt" 2>"$scratch/man.err" || fail "man -l $page failed"
  [[ ! -s $scratch/man.err ]] || { cat "$scratch/man.err"; fail "$page renders with warnings"; }
  grep -q '^SYNOPSIS' "$scratch/$program.txt" || fail "$page has no synopsis"
done
for subcommand in $("$root/usr/bin/ezerozade-cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z-]*\) .*/\1/p'); do
  grep -qx "   $subcommand" "$scratch/ezerozade-cli.txt" || fail "the manual page lacks the subcommand $subcommand"
done

# The window looks for its help page relative to itself: the path it holds must lead to the page.
strings "$root/usr/bin/ezerozade" >"$scratch/strings.txt"
relative=$(grep -x '\.\./.*/help\.html' "$scratch/strings.txt") ||
  fail "ezerozade holds no relative help page path"
[[ -f $root/usr/bin/$relative ]] || fail "the help page is not at usr/bin/$relative"

icon=$(sed -n 's/^Icon=//p' "$desktop")
for file in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
  [[ -f $root/usr/share/icons/hicolor/$file ]] || fail "no icon $file"
done
bash -n "$root/usr/share/bash-completion/completions/ezerozade-cli" || fail "completion does not parse"
[[ -f $root/usr/share/doc/ezerozade/copyright ]] || fail "no copyright file"
echo "check-package: the package $(basename "$deb") is fine"
