#!/usr/bin/env bash
# Completes ezerozade-cli command lines as bash does at a TAB, with the completion file and the
# real program, and checks what is offered.
# Usage: bash_completion_test.sh CLI_PROGRAM COMPLETION_FILE
set -uo pipefail
program=$1
# shellcheck source=/dev/null
source "$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/files"
ln -s "$program" "$scratch/bin/ezerozade-cli"
PATH="$scratch/bin:$PATH"
touch "$scratch/files/track.nmea" "$scratch/files/trip.log"
failures=0

# The words offered for the command line WORDS..., the last word being the one completed,
# sorted and joined by blanks.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _ezerozade_cli
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd ' ' -
}

# exactly EXPECTED WORDS...: exactly these words are offered.
exactly() {
  local expected=$1 actual
  shift
  actual=$(offered "$@")
  if [[ $actual != "$expected" ]]; then
    echo "FAIL: [$*] offered [$actual], expected [$expected]"
    failures=$((failures + 1))
  fi
}

# includes EXPECTED WORDS...: at least these words are offered (other helpers add more).
includes() {
  local expected=$1 actual word
  shift
  actual=" $(offered "$@") "
  for word in $expected; do
    if [[ $actual != *" $word "* ]]; then
      echo "FAIL: [$*] offered [$actual], expected [$word] among them"
      failures=$((failures + 1))
    fi
  done
}

files="$scratch/files"
includes "decode monitor send" ezerozade-cli ""
includes "--version --help" ezerozade-cli --
exactly "" ezerozade-cli send --ver # an option of the top level only
includes "--parity" ezerozade-cli send --pa
includes "--baud --decode --log" ezerozade-cli monitor --port pty --
exactly "even mark none odd space" ezerozade-cli send --parity ""
exactly "odd" ezerozade-cli send --parity = o
exactly "1 1.5" ezerozade-cli monitor --stop-bits 1
exactly "5 6 7 8" ezerozade-cli monitor --data-bits = "" # --baud takes any rate: nothing to offer
includes "--count --interval" ezerozade-cli send --loop -- # a flag takes no value
includes "pty" ezerozade-cli send --port ""
exactly "" ezerozade-cli send --text ""
exactly "" ezerozade-cli send --samples ""
exactly "$files/track.nmea $files/trip.log" ezerozade-cli decode "$files/tr"
exactly "$files/track.nmea" ezerozade-cli send --loop --file "$files/tra"
exactly "$files/trip.log" ezerozade-cli monitor --decode --log "$files/trip"
exactly "" ezerozade-cli send "$files/tr" # send takes no file without --file

[[ $failures -eq 0 ]] && echo "all completions as expected"
exit $((failures > 0))
