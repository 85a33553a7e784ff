#!/usr/bin/env bash
# Benchmark of meshfill against its peers (a CGAL program, scipy's griddata) and against the
# floor (reading the inputs and writing the output only). "cgal-fixed" is the CGAL program
# held to meshfill's insertion order. Generates seeded workloads, builds
# what it needs, runs each tool REPS times alternating between the tools, and writes
# bench/RESULTS.md with medians, ratios, peak memory and a log-log plot of time against n.
# Usage: bash bench/run.sh   (REPS=3, SIZES="10000 100000 1000000", LIMIT=60 s per run,
#   SERIES="the kinds to run", by default all but the shifted unit-far, unit-1e7 and circle-utm;
#   LARGE="10000000", the size of the large runs of every default kind against the CGAL program
#   alone, LARGE_REPS=REPS repetitions of them, LARGE_LIMIT=300 s per large run; LARGE=""
#   leaves them out)
# It writes bench/out/table.md and bench/growth.png; bench/RESULTS.md quotes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$here/out
data=$out/data
reps=${REPS:-3}
sizes=${SIZES:-"10000 100000 1000000"}
limit=${LIMIT:-60}  # seconds before a run is given up
large=${LARGE-10000000}
large_limit=${LARGE_LIMIT:-300}
large_reps=${LARGE_REPS:-$reps}
py=/usr/bin/python3

bash "$root/tools/ensure-packages.sh" libcgal-dev libgmp-dev libmpfr-dev python3-scipy python3-numpy python3-matplotlib
mkdir -p "$out" "$data"
cmake -S "$root" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
ninja -C "$out/build" meshfill >/dev/null
# The peer is a tool of the benchmark only, built on its own command line.
[ "$out/cgal_fill" -nt "$here/cgal_fill.cc" ] ||
  g++ -O2 -std=c++20 -DNDEBUG "$here/cgal_fill.cc" -o "$out/cgal_fill" -lgmp -lmpfr

gen() { [ -f "$data/$1-$2.grid" ] && [ -f "$data/$1-$2.src" ] || "$py" "$here/gen.py" "$1" "$2" "$data"; }

meshfill=$out/build/meshfill/meshfill
results=$out/times.tsv
echo -e "case\tn\ttool\trep\tseconds\tkb\tstatus" > "$results"

# run CASE N TOOL REP: one whole-process run, wall time and peak memory from GNU time.
run() {
  local kind=$1 n=$2 tool=$3 rep=$4 eps=1e9
  local src=$data/$kind-$n.src grid=$data/$kind-$n.grid dst=$out/dst-$tool.out
  [ "$kind" = refine ] && eps=20  # 1/50 of the extent
  local cmd
  case $tool in
    meshfill) cmd=("$meshfill" "$src" "$grid" "$dst" "$eps") ;;
    cgal) cmd=("$out/cgal_fill" "$src" "$grid" "$dst") ;;
    cgal-fixed) cmd=("$out/cgal_fill" --fixed-order "$src" "$grid" "$dst") ;;
    scipy) cmd=("$py" "$here/scipy_fill.py" "$src" "$grid" "$dst") ;;
    floor) cmd=("$out/cgal_fill" --floor "$src" "$grid" "$dst") ;;
  esac
  local status=ok code=0
  /usr/bin/time -f "%e %M" -o "$out/time.txt" timeout "$limit" "${cmd[@]}" >/dev/null 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    # 124: the limit stopped it; anything else: the tool failed (an input missing, say).
    if [ "$code" -eq 124 ]; then status=timeout; else status=fail; fi
    echo "$limit 0" > "$out/time.txt"
  fi
  read -r secs kb < "$out/time.txt"
  echo -e "$kind\t$n\t$tool\t$rep\t$secs\t$kb\t$status" | tee -a "$results"
  [ "$status" = ok ]
}

# series KIND "TOOLS": every size, the tools alternating within each repetition; a tool that
# timed out is not run again on that case nor on larger ones. Kinds not in SERIES are skipped.
selected=" ${SERIES:-uniform clustered unit lattice circle refine uniform-utm} "
series() {
  local kind=$1 tools=$2 series_sizes=${3:-$sizes} n rep tool
  [[ $selected == *" $kind "* ]] || return 0
  declare -A dead=()
  for n in $series_sizes; do
    gen "$kind" "$n"
    for rep in $(seq 1 "$reps"); do
      for tool in $tools; do
        [ -z "${dead[$tool]:-}" ] || continue
        run "$kind" "$n" "$tool" "$rep" || dead[$tool]=1
      done
    done
  done
}

series uniform "floor meshfill cgal cgal-fixed scipy"
series clustered "meshfill cgal cgal-fixed scipy" 100000
series clustered "meshfill cgal" 1000000
series unit "meshfill cgal"
series lattice "meshfill cgal"
series circle "meshfill cgal" "10000 100000 1000000"
series refine "meshfill"
# The shifted kinds of gen.py: the same points far from the origin, as real coordinates are,
# where geometric tests computed on the coordinates themselves lose their digits.
# uniform-utm runs by default; the others when SERIES names them, to keep the default run's
# length.
series uniform-utm "meshfill cgal"
series unit-far "meshfill cgal"
series unit-1e7 "meshfill cgal"
series circle-utm "meshfill cgal"
# Ten million points (and grid nodes), where memory rather than the processor sets the pace:
# meshfill and the CGAL program only, with a longer limit (generating each case takes a few
# minutes once).
if [ -n "$large" ]; then
  limit=$large_limit
  reps=$large_reps
  series uniform "meshfill cgal" "$large"
  series clustered "meshfill cgal" "$large"
  series unit "meshfill cgal" "$large"
  series lattice "meshfill cgal" "$large"
  series circle "meshfill cgal" "$large"
  series refine "meshfill" "$large"
  series uniform-utm "meshfill cgal" "$large"
fi
rm -f "$out"/dst-*.out "$out/time.txt"

"$py" "$here/report.py" "$results" "$out/table.md" "$here/growth.png"
echo ">>> wrote bench/out/table.md and bench/growth.png (bench/RESULTS.md quotes them)"
