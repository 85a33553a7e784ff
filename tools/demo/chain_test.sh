#!/usr/bin/env bash
# Runs the whole chain on the cut-down sample: the substitute server, db2baru
# and barucalc for every term of its second day, then meshfill once on the
# last term; checks the exit statuses and that every output exists and holds
# plausible values.  Builds nothing: the programs are given.
#
# Usage: chain_test.sh DB2BARU BARUCALC MESHFILL OBSSERVER PYTHON SAMPLE_DIR WORK_DIR
set -euo pipefail

[ $# -eq 7 ] || { echo "usage: $0 DB2BARU BARUCALC MESHFILL OBSSERVER PYTHON SAMPLE_DIR WORK_DIR" >&2; exit 2; }
DB2BARU=$1 BARUCALC=$2 MESHFILL=$3 OBSSERVER=$4 PY=$5 SAMPLE=$(cd "$6" && pwd) WORK=$7
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TZ=UTC

fail() { echo "FAIL: $*" >&2; exit 1; }
lines() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }

rm -rf "$WORK"
mkdir -p "$WORK/input" "$WORK/results"
WORK=$(cd "$WORK" && pwd)
cp "$SAMPLE/stations.txt" "$WORK/stations.txt"
n=$(awk 'NR > 1 && NF >= 3' "$WORK/stations.txt" | wc -l)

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

"$OBSSERVER" --data "$SAMPLE/obs" --port 0 >"$WORK/obsserver.out" 2>"$WORK/obsserver.err" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(awk '$1 == "port" { print $2; exit }' "$WORK/obsserver.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "server stopped: $(cat "$WORK/obsserver.err")"
  sleep 0.1
done
[ -n "$port" ] || fail "server printed no port"

# The terms of the sample's last day: each has the 24 hours of reports before it.
day=$(awk '$1 == "term" { l = $2 } END { print l }' "$SAMPLE/obs/SHOT/SYNOPMAK.txt")
[ -n "$day" ] || fail "no term in the sample"
cd "$WORK"
for hour in 0 3 6 9 12 15 18 21; do
  stamp=$(printf '%s%02d' "$day" "$hour")
  cat >db2baru.nl <<EOF
&DB2BARU
  YEAR = ${day:0:4}, MONTH = $((10#${day:4:2})), DAY = $((10#${day:6:2})), HOUR = $hour,
  STATIONSCOUNT = $n, DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBPORT = $port, DBCODE = 1,
  FILENAME_STATIONSLONLAT = 'stations.txt', FILENAME_BARUIN = 'input/$stamp.txt'
/
EOF
  cat >barucalc.nl <<EOF
&BARUCALC
  POINTSCOUNT = $n, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 4,
  YEAR = ${day:0:4}, MONTH = $((10#${day:4:2})), DAY = $((10#${day:6:2})), HOUR = $hour,
  FILENAME_HISTORY = 'history.bin', FILENAME_BARUIN = 'input/$stamp.txt',
  FILENAME_BARURESULT = 'results/$stamp.txt', FILENAME_SATELLITEDATA = 'none.txt'
/
EOF
  status=0; "$DB2BARU" >"db2baru-$stamp.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "db2baru-$stamp.log"; fail "db2baru $stamp: exit status $status"; }
  [ "$(lines "input/$stamp.txt")" -eq $((n + 1)) ] || fail "input/$stamp.txt: missing or not $n records"
  status=0; "$BARUCALC" >"barucalc-$stamp.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "barucalc-$stamp.log"; fail "barucalc $stamp: exit status $status"; }
  [ "$(lines "results/$stamp.txt")" -eq $((n + 1)) ] || fail "results/$stamp.txt: missing or not $n rows"
  [ -s history.bin ] || fail "no history after $stamp"
  [ ! -e history.bin.tmp ] || fail "history.bin.tmp left behind after $stamp"
done
stop_server

# Plausibility of the model: every station with complete weather and a believed
# depth carries snow of a sane density; a station without weather reports 0;
# somewhere the sample's snowfall must show.
"$PY" "$HERE/check_results.py" "$WORK/input/$stamp.txt" "$WORK/results/$stamp.txt" \
  || fail "implausible results for $stamp"

"$PY" "$HERE/cut_points.py" "results/$stamp.txt" points.txt --input "input/$stamp.txt" >/dev/null \
  || fail "no points cut out of results/$stamp.txt"
"$PY" "$HERE/make_grid.py" grid.txt --around stations.txt --step 0.25 >/dev/null
status=0; "$MESHFILL" points.txt grid.txt grid_swe.txt 0.5 >meshfill.log 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat meshfill.log; fail "meshfill: exit status $status"; }
"$PY" "$HERE/check_grid.py" grid.txt points.txt grid_swe.txt || fail "implausible grid values"
echo "chain test passed: $n stations, 8 terms, grid $(head -n 2 grid.txt | paste -sd x)"
