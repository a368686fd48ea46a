#!/usr/bin/env bash
# Runs each fuzz target for a share of the time, seeded from the real captures: decode_fuzz
# (one sentence; lines of AIS) half of it, receive_fuzz (a device's stream) and files_fuzz
# (routes, scenarios, almanacs, playback logs, AIS vessel lists) a quarter each.
# Usage: fuzz/run-fuzz.sh <folder with the targets> <corpus folder> <seconds>
# Exits non-zero when a fuzzer finds a crash; the input that caused it is left in the folder
# as crash-*, to be added to the tests as a regression case.
set -euo pipefail
fuzz_dir=$(cd "$1" && pwd)
corpus_dir=$2
seconds=$3
for target in decode_fuzz receive_fuzz files_fuzz; do
  [[ -x "$fuzz_dir/$target" ]] || { echo "run-fuzz.sh: no fuzz target at $fuzz_dir/$target" >&2; exit 2; }
done

# decode_fuzz: one seed file per distinct sentence, with the line end the decoder expects.
seeds="$fuzz_dir/decode_seeds"
if [[ ! -d "$seeds" ]]; then
  mkdir -p "$seeds.tmp"
  awk -v dir="$seeds.tmp" '{ file = sprintf("%s/%05d", dir, NR); printf "%s\r\n", $0 > file; close(file) }' \
    "$corpus_dir/sentences.txt"
  # AIS: the real capture's lines, fragments together, and a tag block before a sentence.
  grep -a '^!' "$corpus_dir/ais/ais-nmea.log" | head -40 >"$seeds.tmp/ais"
  printf '\\s:ezerozade,c:1700000000,n:3*0C\\!AIVDM,1,1,,B,13aDp<PP000IwSlN?Wm@0?wN2<1T,0*29\r\n' \
    >"$seeds.tmp/tag-block"
  mv "$seeds.tmp" "$seeds"
fi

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
  printf '"%s"\n' '\xB5\x62\x01\x07' '\xB5\x62\x01\x35' '\xB5\x62\x0A\x04' '$PGRM' '!AIVDM,' '$GN' '*' ',' '\x0D\x0A' ',,,,' '-' '.' 'e9' '0x' 'A' 'V' 'N' 'S' 'E' 'W'
  printf '"%s"\n' '!AIVDO,' '!AIVDM,2,1,' '!AIVDM,2,2,' ',B,' ',0*' ',2*' '\\s:' ',c:' ',n:' '*00\\'
} >"$dict"

# receive_fuzz: the start of each capture as one stream; the first byte picks the chunk size
# (here 17 bytes) and the decoder (here the catalogue's).
stream_seeds="$fuzz_dir/receive_seeds"
if [[ ! -d "$stream_seeds" ]]; then
  mkdir -p "$stream_seeds.tmp"
  for capture in "$corpus_dir"/*/*; do
    { printf '\x10'; head -c 2048 "$capture"; } >"$stream_seeds.tmp/$(basename "$capture")"
  done
  mv "$stream_seeds.tmp" "$stream_seeds"
fi

# files_fuzz: one small file of each kind; the first byte picks the reader.
file_seeds="$fuzz_dir/files_seeds"
if [[ ! -d "$file_seeds" ]]; then
  mkdir -p "$file_seeds.tmp"
  printf '\x00<?xml version="1.0"?><gpx version="1.1"><rte><rtept lat="48.1" lon="11.5"/><rtept lat="48.2" lon="11.6"><time>2026-06-01T12:00:00Z</time></rtept></rte><trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>' \
    >"$file_seeds.tmp/route.gpx"
  printf '\x00<?xml version="1.0"?><gpx version="1.1"><rte><rtept lat="48.1" lon="11.5"><name>HARBOUR</name></rtept><rtept lat="48.2" lon="11.6"><name>Bou\xc3\xa9e, *red*</name></rtept></rte></gpx>' \
    >"$file_seeds.tmp/named.gpx"
  printf '\x01lat,lon,speed\n48.1,11.5,10\n48.2,11.6\n' >"$file_seeds.tmp/route.csv"
  printf '\x02{"sentences": ["GGA", "RMC"], "talker": "GN", "speed": "10kn", "nmea": "4.11", "rate": 5, "seed": 7}' \
    >"$file_seeds.tmp/scenario.json"
  printf '\x02{"route": "r.gpx", "sentences": ["RMB", "RTE"], "events": [{"jam": [30, 60]}, {"spoof": "120,500,90,2;300,10,0"}, {"time-jump": [5, -3600]}, {"leap-second": true}]}' \
    >"$file_seeds.tmp/events.json"
  printf '\x03******** Week 356 almanac for PRN-01 ********\nID: 01\nHealth: 000\nEccentricity: 0.1138687134E-001\nTime of Applicability(s): 405504.0000\nOrbital Inclination(rad): 0.9878943779\nRate of Right Ascen(r/s): -0.7703178011E-008\nSQRT(A)  (m 1/2): 5153.622070\nRight Ascen at Week(rad): 0.1768097021E+001\nArgument of Perigee(rad): 0.938017297\nMean Anom(rad): -0.2106066713E+001\nAf0(s): 0.4692077637E-003\nAf1(s/s): 0.0000000000E+000\nweek: 356\n\n' \
    >"$file_seeds.tmp/week.alm"
  printf '\x04mmsi,name,lat,lon,speed_kn,course,class\n244000001,Sea Breeze,53.5,8.1,12.5,45,A\n' \
    >"$file_seeds.tmp/ais-vessels.csv"
  { printf '\x05'; head -c 2048 "$corpus_dir/gpsd/GPSmap-76S.log"; } >"$file_seeds.tmp/playback.log"
  { printf '\x05'; head -c 2048 "$corpus_dir/OpenCPN/stupan.se-10112-tcp.log"; } >"$file_seeds.tmp/stamped.log"
  mv "$file_seeds.tmp" "$file_seeds"
fi

# Runs one target; its progress lines go to a log, its end (the stats, or the crash) is shown.
status=0
run_target() {
  local target=$1 seeds=$2 time=$3
  local work="$fuzz_dir/${target%_fuzz}_work" log="$fuzz_dir/$target.log" result=0
  mkdir -p "$work"
  echo "--- $target, $time s"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$fuzz_dir/$target" -max_total_time="$time" \
    -timeout=10 -rss_limit_mb=2048 -dict="$dict" -artifact_prefix="$fuzz_dir/" \
    -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1 || result=$?
  if [[ $result -eq 0 ]]; then
    tail -n 12 "$log"
  else
    tail -n 80 "$log"
    echo "run-fuzz.sh: $target failed (exit $result); full output in $log" >&2
    status=$result
  fi
}
quarter=$(( (seconds + 3) / 4 ))
run_target decode_fuzz "$seeds" $(( seconds - 2 * quarter > 1 ? seconds - 2 * quarter : 1 ))
run_target receive_fuzz "$stream_seeds" "$quarter"
run_target files_fuzz "$file_seeds" "$quarter"
exit "$status"
