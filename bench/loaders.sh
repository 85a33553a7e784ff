#!/usr/bin/env bash
# Benchmark of the two programs of the model chain against the floor of their file and
# network work. Generates seeded workloads, builds Release, runs each tool REPS times
# alternating between the tools, and writes bench/out/loaders.md (bench/LOADERS.md quotes it).
#
#   barucalc  one term for STATIONS stations (1,000,000) with packs of about 50 cm, over a
#             history of some 800 MB made by barucalc itself from a first term; against
#             copy_floor, which reads the same input and history and writes as many bytes of
#             result and new history, with the same fsync and rename.
#   db2baru   OBS_STATIONS stations (10,000) against terms of RECORDS records (10,000) served
#             by tools/obsserver over loopback, OBS_REPS times; the loader's CPU (user+sys of
#             its process, to the microsecond by bench/cputime.cc)
#             against the run's wall time, and the server's CPU in the same run; against
#             receive_floor, which makes the same exchanges and only receives the blocks.
#
# Usage: bash bench/loaders.sh
#   REPS=3  OBS_REPS=4*REPS  STATIONS=1000000  OBS_STATIONS=10000  RECORDS=10000
#   BASELINE=REV  also builds barucalc and db2baru as of git revision REV, runs them in the
#                 same alternation and checks that they write the same bytes
#   KEEP=1        keeps the workloads (about 1.2 GB) in bench/out/loaders/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$here/out
work=$out/loaders
reps=${REPS:-3}
obs_reps=${OBS_REPS:-$((reps * 4))}  # db2baru runs take a fraction of a second
stations=${STATIONS:-1000000}
obs_stations=${OBS_STATIONS:-10000}
records=${RECORDS:-10000}
baseline=${BASELINE:-}
py=/usr/bin/python3

# Two histories of 800 MB, two inputs and two result tables of 100 MB each at the peak.
need_kb=$((3 * 1024 * 1024))
free_kb=$(df -Pk "$here" | awk 'NR == 2 {print $4}')
if [ "$free_kb" -lt "$need_kb" ]; then
  echo "bench/loaders.sh: needs 3 GB free on $(df -P "$here" | awk 'NR == 2 {print $6}'), has $((free_kb / 1024)) MB" >&2
  exit 1
fi

mkdir -p "$out" "$work"
cmake -S "$root" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
ninja -C "$out/build" barucalc db2baru obsserver >/dev/null
[ "$out/copy_floor" -nt "$here/copy_floor.cc" ] ||
  g++ -O2 -std=c++20 -Wall -Wextra -DNDEBUG "$here/copy_floor.cc" -o "$out/copy_floor"
[ "$out/cputime" -nt "$here/cputime.cc" ] ||
  g++ -O2 -std=c++20 -Wall -Wextra -DNDEBUG "$here/cputime.cc" -o "$out/cputime"
[ "$out/receive_floor" -nt "$here/receive_floor.cc" ] && [ "$out/receive_floor" -nt "$out/build/remdb/libremdb_lib.a" ] ||
  g++ -O2 -std=c++20 -Wall -Wextra -DNDEBUG -I"$root" "$here/receive_floor.cc" \
    "$out/build/remdb/libremdb_lib.a" "$out/build/common/libcommon_lib.a" \
    "$out/build/common/liblarge_block.a" -o "$out/receive_floor"
barucalc=$out/build/barucalc/barucalc
db2baru=$out/build/db2baru/db2baru
obsserver=$out/build/tools/obsserver/obsserver

tools_baru="barucalc floor"
tools_db="db2baru receive-floor"
if [ -n "$baseline" ]; then
  base=$out/baseline-$baseline
  if [ ! -x "$base/build/barucalc/barucalc" ] || [ ! -x "$base/build/db2baru/db2baru" ]; then
    rm -rf "$base" && mkdir -p "$base/src"
    git -C "$root" archive "$baseline" | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  fi
  ninja -C "$base/build" barucalc db2baru >/dev/null
  tools_baru="barucalc floor barucalc-$baseline"
  tools_db="db2baru receive-floor db2baru-$baseline"
fi

results=$out/loaders.tsv
identity=$out/loaders-identity.txt
echo -e "part\ttool\trep\twall\tuser\tsys\tkb\tserver_cpu" > "$results"
: > "$identity"

# timed PART TOOL REP SERVER_CPU COMMAND...: one whole-process run under GNU time, appended
# to the results; stdout goes to $work/stdout.txt.
timed() {
  local part=$1 tool=$2 rep=$3 server=$4
  shift 4
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > "$work/stdout.txt"
  read -r wall user sys kb < "$work/time.txt"
  echo -e "$part\t$tool\t$rep\t$wall\t$user\t$sys\t$kb\t$server" | tee -a "$results"
}

# fingerprint TOOL FILE...: one line of short hashes of what a run wrote.
fingerprint() {
  local tool=$1 line="" f
  shift
  for f in "$@"; do line+=" $(basename "$f")=$(sha256sum < "$f" | cut -c1-16)"; done
  echo "$tool$line" >> "$identity"
}

# ---- barucalc ----
baru=$work/baru-$stations
mkdir -p "$baru"
[ -f "$baru/baru-2.txt" ] || "$py" "$here/gen_loaders.py" baru "$stations" "$baru"
settings() {  # settings HISTORY INPUT RESULT
  cat > "$baru/barucalc.nl" <<EOF
&BARUCALC
  POINTSCOUNT = $stations, SATELLITEDATACOUNT = 0, SWERHOLAYERSCOUNT = 4,
  YEAR = 2023, MONTH = 3, DAY = 20, HOUR = 6,
  FILENAME_HISTORY = '$1',
  FILENAME_BARUIN = '$2',
  FILENAME_BARURESULT = '$3'
/
EOF
}
cd "$baru"
if [ ! -f h0.bin ]; then
  # The first term lays the packs on bare ground; its history is the measured term's.
  rm -f h0.bin.tmp
  settings h0.bin baru-1.txt result-1.txt
  "$barucalc" > /dev/null
  rm -f result-1.txt
fi
settings history.bin baru-2.txt result.txt
for rep in $(seq 1 "$reps"); do
  for tool in $tools_baru; do
    # Each run starts from the same history: history.bin is a second name of h0.bin, and
    # the run's rename replaces the name, not h0.bin.
    rm -f history.bin history.bin.tmp
    ln h0.bin history.bin
    sync
    case $tool in
      barucalc) timed barucalc "$tool" "$rep" - "$barucalc" ;;
      floor)
        timed barucalc floor "$rep" - "$out/copy_floor" baru-2.txt history.bin result.txt \
          "$result_bytes" history.bin "$history_bytes" ;;
      *) timed barucalc "$tool" "$rep" - "$base/build/barucalc/barucalc" ;;
    esac
    if [ "$tool" != floor ]; then
      fingerprint "$tool" history.bin result.txt "$work/stdout.txt"
      result_bytes=$(stat -c %s result.txt)
      history_bytes=$(stat -c %s history.bin)
    fi
  done
done
rm -f history.bin result.txt
sync

# ---- db2baru ----
obs=$work/obs-$obs_stations-$records
[ -f "$obs/db/SHOT/SYNOPMAK.txt" ] || "$py" "$here/gen_loaders.py" obs "$obs_stations" "$records" "$obs"
cd "$obs"
"$obsserver" --data db --port 0 > server.out 2> server.err &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
port=""
for _ in $(seq 1 50); do
  port=$(awk '$1 == "port" {print $2}' server.out)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "bench/loaders.sh: obsserver did not start" >&2; exit 1; }
cat > db2baru.nl <<EOF
&DB2BARU
  YEAR = 2023, MONTH = 3, DAY = 20, HOUR = 21,
  STATIONSCOUNT = $obs_stations,
  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBCODE = 1, DBPORT = $port,
  FILENAME_STATIONSLONLAT = 'stations.txt',
  FILENAME_BARUIN = 'model-input.txt'
/
EOF
# The nine term blocks the loader asks for, as FILE:DATE:HOUR for the receive floor.
floor_terms="SYNOPDOP:20230319:18"
for h in 0 3 6 9 12 15 18 21; do
  if [ $((h % 6)) = 0 ]; then floor_terms+=" SYNOPMAK:20230320:$h"; else floor_terms+=" SYNOPDOP:20230320:$((h - 3))"; fi
done
ticks=$(getconf CLK_TCK)
server_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
for rep in $(seq 1 "$obs_reps"); do
  for tool in $tools_db; do
    case $tool in
      db2baru) command=("$db2baru") ;;
      receive-floor) command=("$out/receive_floor" "$port" $floor_terms) ;;
      *) command=("$base/build/db2baru/db2baru") ;;
    esac
    before=$(server_ticks)
    # CPU to the microsecond: the loader's 0.03 s would lose a third to hundredths.
    "$out/cputime" "$work/time.txt" "${command[@]}" > "$work/stdout.txt"
    after=$(server_ticks)
    read -r wall user sys kb < "$work/time.txt"
    server=$(awk -v t=$((after - before)) -v hz="$ticks" 'BEGIN {printf "%.2f", t / hz}')
    echo -e "db2baru\t$tool\t$rep\t$wall\t$user\t$sys\t$kb\t$server" | tee -a "$results"
    [ "$tool" = receive-floor ] || fingerprint "$tool" model-input.txt "$work/stdout.txt"
  done
done
kill "$server_pid"
wait "$server_pid" || true
trap - EXIT
rm -f "$work/time.txt" "$work/stdout.txt"
if [ "${KEEP:-0}" != 1 ]; then rm -rf "$baru" "$obs"; fi

"$py" "$here/loaders_report.py" "$results" "$identity" "$out/loaders.md" \
  "STATIONS=$stations OBS_STATIONS=$obs_stations RECORDS=$records REPS=$reps OBS_REPS=$obs_reps${baseline:+ BASELINE=$baseline}"
echo ">>> wrote bench/out/loaders.md"
