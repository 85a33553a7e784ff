#!/usr/bin/env bash
# The whole job on the bundled season, in one command:
#   installs what is missing, builds in Release, serves the sample reports on a
#   loopback port, runs the season through snowrun (db2baru and barucalc for
#   every term), interpolates the
#   last term's snow water equivalent onto a grid with meshfill and draws a map
#   and a time series.
#
# Usage: bash tools/demo/demo.sh [SAMPLE_DIR]
#   SAMPLE_DIR  a folder with stations.txt and obs/SHOT/SYNOP{MAK,DOP}.txt
#               (default: examples)
# Environment: RUN_DIR (default: run), BUILD_DIR (default: build-release).
# Everything the run writes goes to RUN_DIR, which is emptied first, so the
# command can be repeated at will.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
SAMPLE=${1:-examples}
RUN=${RUN_DIR:-run}
BUILD=${BUILD_DIR:-build-release}
# Debian's interpreter: that is where python3-matplotlib installs.
PY=/usr/bin/python3
HERE=$ROOT/tools/demo
# The programs do no time-zone arithmetic; the demo's own dates (file names,
# the pictures' axes) are UTC, as the sample's terms are.
export TZ=UTC

started=$(date +%s)
say() { printf '\n=== %s\n' "$*"; }
die() { printf 'demo: %s\n' "$*" >&2; exit 1; }

[ -f "$SAMPLE/stations.txt" ] || die "no $SAMPLE/stations.txt"
[ -f "$SAMPLE/obs/SHOT/SYNOPMAK.txt" ] || die "no $SAMPLE/obs/SHOT/SYNOPMAK.txt"
SAMPLE=$(cd "$SAMPLE" && pwd)

say "Installing missing packages"
bash tools/ensure-packages.sh netbase g++ cmake ninja-build libgdal-dev python3 python3-matplotlib python3-gdal python3-numpy

say "Building (Release) in $BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

find_program() {
  local dir found
  dir=$(cd "$BUILD" && pwd)
  found=$(find "$dir" -path '*/CMakeFiles' -prune -o -type f -name "$1" -perm -u+x -print -quit)
  [ -n "$found" ] || die "the build made no '$1'"
  printf '%s\n' "$found"
}
DB2BARU=$(find_program db2baru)
BARUCALC=$(find_program barucalc)
OBSSERVER=$(find_program obsserver)
SNOWRUN=$(find_program snowrun)

say "Preparing $RUN"
rm -rf "$RUN"
mkdir -p "$RUN/input" "$RUN/results" "$RUN/logs"
RUN=$(cd "$RUN" && pwd)
cp "$SAMPLE/stations.txt" "$RUN/stations.txt"
# The loader reads the first STATIONSCOUNT stations after the header line.
stations=$(awk 'NR > 1 && NF >= 3' "$RUN/stations.txt" | wc -l)
[ "$stations" -gt 0 ] || die "no station in $SAMPLE/stations.txt"

server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

say "Starting the observation server"
"$OBSSERVER" --data "$SAMPLE/obs" --port 0 >"$RUN/logs/obsserver.out" 2>"$RUN/logs/obsserver.err" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(awk '$1 == "port" { print $2; exit }' "$RUN/logs/obsserver.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || die "the server stopped: $(cat "$RUN/logs/obsserver.err")"
  sleep 0.1
done
[ -n "$port" ] || die "the server printed no port within 10 s"
echo "serving $SAMPLE/obs on 127.0.0.1:$port"

# Terms: every 3 hours from 00 of the second day of the sample to 21 of its
# last day, so that each term has the 24 hours of reports it needs.
read -r first_day last_day < <(awk '$1 == "term" { if (!f) f = $2; l = $2 } END { print f, l }' \
  "$SAMPLE/obs/SHOT/SYNOPMAK.txt")
[ -n "$first_day" ] || die "no term in $SAMPLE/obs/SHOT/SYNOPMAK.txt"
day=$(date -u -d "$first_day + 1 day" +%Y%m%d)

# Runs a command with its output appended to a log; on failure shows the end
# of the log and stops the demo with the command's exit status in the message.
run_logged() {   # log description command...
  local log=$1 what=$2 status=0
  shift 2
  "$@" >>"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 5 "$log" >&2
    die "$what failed with exit status $status (log: $log)"
  fi
}

# The season runs as it runs in operation: snowrun, from one settings file,
# runs db2baru and barucalc term after term in $RUN/season (a folder per term,
# the history, its snapshots and the state of the season), and grids the last
# term it completes with meshfill: a 0.1 degree grid around the stations.
first=${day}00
last=${last_day}21
region=$($PY "$HERE/make_grid.py" --region-only --around "$RUN/stations.txt" --step 0.1)
cat >"$RUN/snowrun.nl" <<EOF
&SNOWRUN
  WORKDIR = 'season',
  FILENAME_STATIONSLONLAT = 'stations.txt',
  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBPORT = $port, DBCODE = 1,
  SWERHOLAYERSCOUNT = 4,
  FIRSTTERM = '$first',
  PRODUCTREGION = '$region', PRODUCTSPACING = '0.1', PRODUCTEPS = '0.5'
/
EOF

say "Running the season through snowrun, $first to $last"
echo "$SNOWRUN --settings $RUN/snowrun.nl catchup --until $last"
run_logged "$RUN/logs/snowrun.log" "snowrun catchup" \
  "$SNOWRUN" --settings "$RUN/snowrun.nl" catchup --until "$last"
"$SNOWRUN" --settings "$RUN/snowrun.nl" status | sed -n '/^last completed/p'
grep ' summary term ' "$RUN/season/snowrun.log" | tail -n 1

# The pictures read every term's model input and result table by its name.
terms=0
for folder in "$RUN"/season/terms/*/; do
  stamp=$(basename "$folder")
  ln -s "../season/terms/$stamp/input.txt" "$RUN/input/$stamp.txt"
  ln -s "../season/terms/$stamp/result.txt" "$RUN/results/$stamp.txt"
  terms=$((terms + 1))
done
[ "$terms" -gt 0 ] || die "the sample covers less than two days"
stop_server

# snowrun gridded the last term: no data outside the stations' area, no SWE below 0 where the
# refined surface overshoots between stations.
for file in "swe_$last.nc" "swe_$last.tif"; do
  [ -f "$RUN/season/products/$file" ] || die "snowrun wrote no $file (log: $RUN/season/snowrun.log)"
  ln -s "season/products/$file" "$RUN/$file"
done
ln -s "season/terms/$last/points.txt" "$RUN/points.txt"
echo "$(( $(wc -l < "$RUN/points.txt") / 3 )) stations gridded onto $region every 0.1 degree"

say "Drawing"
title="Snow water equivalent, $(date -u -d "${last:0:8} ${last:8:2}:00" '+%d %B %Y %H UTC') ($stations stations)"
$PY "$HERE/render_map.py" "$RUN/swe_$last.nc" "$RUN/results/$last.txt" "$RUN/stations.txt" \
  "$RUN/swe_map.png" --points "$RUN/points.txt" --title "$title"
picked=$($PY "$HERE/render_series.py" "$RUN" "$RUN/stations.txt" "$RUN/swe_series.png")

elapsed=$(( $(date +%s) - started ))
cat <<EOF

Done in ${elapsed} s: $terms terms, $first to $last.
  map of the last term ($last):    $RUN/swe_map.png
  SWE and depth over time:         $RUN/swe_series.png   (stations $picked)
  result file of every term:       $RUN/results/YYYYMMDDHH.txt
  model input of every term:       $RUN/input/YYYYMMDDHH.txt
  gridded SWE (NetCDF, GeoTIFF):   $RUN/swe_$last.nc, $RUN/swe_$last.tif
  the season as snowrun keeps it:  $RUN/season/ (terms/YYYYMMDDHH/, snowrun.log, state/)
  program logs:                    $RUN/logs/, $RUN/season/terms/YYYYMMDDHH/*.log
EOF
