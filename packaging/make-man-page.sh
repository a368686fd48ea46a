#!/bin/sh
# Writes the gzipped manual page of a program from its own --help and --version (help2man).
# With subcommands (a "Subcommands:" list in --help), each subcommand's --help becomes a
# subsection, so options and subcommands added later appear by themselves.
# Usage: make-man-page.sh PROGRAM "NAME LINE" INCLUDE OUTPUT.1.gz
set -eu
program=$1
name=$2
include=$3
output=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

subcommands=$("$program" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
: >"$work/include.h2m"
if [ -n "$subcommands" ]; then
  printf '[=SUBCOMMANDS]\n' >>"$work/include.h2m"
  for sub in $subcommands; do
    "$program" "$sub" --help | perl "$(dirname "$0")/cli-help-to-roff.pl" "$sub" >>"$work/include.h2m"
  done
fi
cat "$include" >>"$work/include.h2m"
help2man --no-info --no-discard-stderr --name="$name" --include="$work/include.h2m" \
  --output="$work/page.1" "$program"
gzip -9n <"$work/page.1" >"$output"
