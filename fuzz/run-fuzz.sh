#!/usr/bin/env bash
# Runs the decoder's fuzz target for a while, seeded from the real captures.
# Usage: fuzz/run-fuzz.sh <folder with decode_fuzz> <corpus folder> <seconds>
# Exits non-zero when the fuzzer finds a crash; the input that caused it is left in the folder
# as crash-*, to be added to the tests as a regression case.
set -euo pipefail
fuzz_dir=$(cd "$1" && pwd)
corpus_dir=$2
seconds=$3
target="$fuzz_dir/decode_fuzz"
[[ -x "$target" ]] || { echo "run-fuzz.sh: no fuzz target at $target" >&2; exit 2; }

# One seed file per distinct sentence, with the line end the decoder expects.
seeds="$fuzz_dir/decode_seeds"
work="$fuzz_dir/decode_work"
if [[ ! -d "$seeds" ]]; then
  mkdir -p "$seeds.tmp"
  awk -v dir="$seeds.tmp" '{ file = sprintf("%s/%05d", dir, NR); printf "%s\r\n", $0 > file; close(file) }' \
    "$corpus_dir/sentences.txt"
  mv "$seeds.tmp" "$seeds"
fi
mkdir -p "$work"

# The mnemonics and the pieces of the framing, so mutations reach every type.
dict="$fuzz_dir/decode.dict"
{
  for m in AAM ALM APB ASD BEC BOD BWC BWR BWW DBT DCN DPT FSI GDA GDF GDP GGA GLA GLC GLF GLL \
    GLP GOA GOF GOP GSA GSV GTD GXA GXF GXP HCC HDG HDM HDT HSC IMA LCD MHU MTA MTW MWV OLN OSD \
    RMA RMB RMC ROT RPM RSA RSD RTE SFI STN TEP TRF TTM VBW VDR VHW VLW VPW VTG VWE WCV WDC WDR \
    WNC WPL XDR XTE XTR ZDA ZFI ZFO ZLZ ZPI ZTA ZTE ZTG ZTI ZWP ZZU \
    GNS GST GBS GRS DTM TXT THS DBS MDA MWD VWR VWT; do
    printf '"$GP%s,"\n' "$m"
  done
  printf '"%s"\n' '$PGRM' '!AIVDM,' '$GN' '*' ',' '\x0D\x0A' ',,,,' '-' '.' 'e9' '0x' 'A' 'V' 'N' 'S' 'E' 'W'
} >"$dict"

# The fuzzer's progress lines go to a log; its end (the stats, or the crash) is shown.
log="$fuzz_dir/decode_fuzz.log"
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$target" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -dict="$dict" -artifact_prefix="$fuzz_dir/" -print_final_stats=1 \
  "$work" "$seeds" >"$log" 2>&1 || status=$?
if [[ $status -eq 0 ]]; then
  tail -n 12 "$log"
else
  tail -n 80 "$log"
  echo "run-fuzz.sh: the fuzzer failed (exit $status); full output in $log" >&2
fi
exit "$status"
