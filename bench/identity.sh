#!/usr/bin/env bash
# Agreement check: meshfill, built from the working tree, against the benchmark's comparator
# (bench/cgal_fill.cc, exact predicates) on the seeded inputs in general position. There the
# Delaunay triangulation is unique, so the two destinations must agree: x and y lines the same
# text, values within one unit of the sixth decimal (both interpolate linearly in the same
# triangle, but with their own order of operations, so a value that lies near a rounding
# boundary of "%f" may print one unit apart). The lattice (cocircular points and duplicates: no
# unique triangulation) and the refinement (the comparator does not refine) are not compared.
#
# Usage: bash bench/identity.sh
#   CASES  kinds to check, each at every size of SIZES, or KIND-N for one size
#          (default: uniform clustered unit circle and the shifted kinds of gen.py)
#   SIZES  default "10000 100000 1000000"
#   LIMIT  seconds before a run is given up (default 120); a kind whose run was given up is
#          not run at larger sizes
#   MESHFILL  a meshfill binary to check instead of the working tree's (e.g. an older build)
# Writes bench/out/identity.txt. Exits 1 when any case differs or could not be compared.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$here/out
data=$out/data
py=/usr/bin/python3
cases=${CASES:-"uniform clustered unit circle uniform-utm circle-utm unit-far unit-1e7"}
sizes=${SIZES:-"10000 100000 1000000"}
limit=${LIMIT:-120}

bash "$root/tools/ensure-packages.sh" libcgal-dev libgmp-dev libmpfr-dev python3-numpy
mkdir -p "$out" "$data"
if [ -n "${MESHFILL:-}" ]; then
  meshfill=$(realpath "$MESHFILL")
  rev="$meshfill"
else
  # The working tree's meshfill, built anew: the benchmark's may be older than the tree. Two
  # jobs at most: the machine's two cores are shared.
  { cmake -S "$root" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
    ninja -C "$out/build" -j2 meshfill; } > "$out/build.log" 2>&1 ||
    { echo "identity.sh: cannot build meshfill (see $out/build.log)" >&2; exit 1; }
  meshfill=$out/build/meshfill/meshfill
  rev="the working tree at $(git -C "$root" rev-parse --short HEAD)"
  [ -z "$(git -C "$root" status --porcelain -- meshfill common CMakeLists.txt)" ] ||
    rev="$rev with uncommitted changes"
fi
# The comparator, built as run.sh builds it.
[ "$out/cgal_fill" -nt "$here/cgal_fill.cc" ] ||
  g++ -O2 -std=c++20 -DNDEBUG "$here/cgal_fill.cc" -o "$out/cgal_fill" -lgmp -lmpfr

# Each entry becomes KIND-N pairs; an entry that ends in a number is one case already.
list=()
for c in $cases; do
  if [[ $c =~ -[0-9]+$ ]]; then list+=("$c"); else
    for n in $sizes; do list+=("$c-$n"); done
  fi
done

# timed NAME CMD...: runs CMD under the time limit, leaves its wall time in $secs; false when
# it failed or was given up ($why says which).
timed() {
  local name=$1 rc=0
  shift
  /usr/bin/time -f "%e" -o "$out/id-time.txt" timeout "$limit" "$@" >/dev/null 2>&1 || rc=$?
  secs=$(tail -n 1 "$out/id-time.txt")
  case $rc in
    0) return 0 ;;
    124) why="$name over $limit s" ;;
    *) why="$name failed (status $rc)" ;;
  esac
  return 1
}

report=$out/identity.txt
{
  echo "meshfill ($rev) against cgal_fill; units of 1e-6"
  echo
  echo "| case | nodes | 1 unit | over 1 unit | max units | meshfill s | comparator s | verdict |"
  echo "|---|---|---|---|---|---|---|---|"
} | tee "$report"
failed=0
declare -A given_up=()
for name in "${list[@]}"; do
  kind=${name%-*}; n=${name##*-}
  src=$data/$name.src; grid=$data/$name.grid
  if [ -n "${given_up[$kind]:-}" ]; then
    echo "| $name | – | – | – | – | – | – | NOT COMPARED: ${given_up[$kind]} at a smaller size |" |
      tee -a "$report"
    failed=1
    continue
  fi
  [ -f "$grid" ] || "$py" "$here/gen.py" "$kind" "$n" "$data"
  # One program at a time: the machine's cores are shared, and the times are reported.
  # eps 1e9: no refinement, which the comparator does not do.
  tm=–; tc=–; verdict=
  if ! timed meshfill "$meshfill" "$src" "$grid" "$out/id-meshfill.out" 1e9; then
    verdict="NOT COMPARED: $why"
  else
    tm=$secs
    if timed comparator "$out/cgal_fill" "$src" "$grid" "$out/id-cgal.out"; then tc=$secs
    else verdict="NOT COMPARED: $why"; fi
  fi
  if [ -n "$verdict" ]; then
    given_up[$kind]=${why}
    echo "| $name | – | – | – | – | $tm | $tc | $verdict |" | tee -a "$report"
    failed=1
    continue
  fi
  read -r nodes xy one over largest notes < <("$py" "$here/fill_diff.py" "$out/id-cgal.out" \
    "$out/id-meshfill.out")
  verdict=agrees
  if [ "$xy" != 0 ] || [ "$over" != 0 ] || [ "$notes" != - ]; then
    verdict=DIFFERENT; failed=1
    [ "$xy" = 0 ] || verdict="$verdict, x/y text differs at $xy nodes"
    [ "$notes" = - ] || verdict="$verdict, $notes"
  fi
  echo "| $name | $nodes | $one | $over | $largest | $tm | $tc | $verdict |" | tee -a "$report"
done
rm -f "$out/id-meshfill.out" "$out/id-cgal.out" "$out/id-time.txt"
exit "$failed"
