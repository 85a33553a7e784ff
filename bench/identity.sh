#!/usr/bin/env bash
# Byte-identity check: runs meshfill as built from a baseline revision (before the performance
# work) and from the working tree on the same inputs and compares the destination files.
# Usage: bash bench/identity.sh [BASELINE_REV] ; needs the workloads of run.sh in bench/out/data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$here/out
rev=${1:-1a74246}
base=$out/baseline-$rev
# build DIR SRC WHAT: a Release meshfill from SRC in DIR; a failure names its log.
build() {
  cmake -S "$2" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > "$1.log" 2>&1 &&
    ninja -C "$1" meshfill >> "$1.log" 2>&1 ||
    { echo "identity.sh: cannot build meshfill $3 (see $1.log)" >&2; exit 1; }
}
if [ ! -x "$base/build/meshfill/meshfill" ]; then
  rm -rf "$base" && mkdir -p "$base/src"
  # meshfill takes its large blocks from common/ in later revisions.
  git -C "$root" archive "$rev" CMakeLists.txt common meshfill | tar -x -C "$base/src"
  build "$base/build" "$base/src" "as of $rev"
fi
# The working tree's meshfill, built anew: the benchmark's may be older than the tree.
build "$out/build" "$root" "from the working tree"
new=$out/build/meshfill/meshfill
data=$out/data
report=$out/identity.txt
: > "$report"
# The baseline's search is slow (minutes at 100,000 points), so the check runs on the cases
# named here; CASES overrides them.
cases=${CASES:-"uniform-10000:1e9 uniform-100000:1e9 clustered-100000:1e9 circle-10000:1e9 lattice-10000:1e9 lattice-100000:1e9 unit-10000:1e9 refine-10000:20 refine-100000:20"}
for spec in $cases; do
  name=${spec%%:*}; eps=${spec##*:}
  src=$data/$name.src; grid=$data/$name.grid
  "$base/build/meshfill/meshfill" "$src" "$grid" "$out/id-base.out" "$eps" >/dev/null
  "$new" "$src" "$grid" "$out/id-new.out" "$eps" >/dev/null
  a=$(sha256sum < "$out/id-base.out" | cut -c1-16); b=$(sha256sum < "$out/id-new.out" | cut -c1-16)
  if [ "$a" = "$b" ]; then verdict=identical; else
    verdict=$(paste -d' ' "$out/id-base.out" "$out/id-new.out" | awk '$1!=$2{n++; d=$1-$2; if(d<0)d=-d; if(d>m)m=d} END{printf "DIFFERENT: %d of %d lines, max abs diff %g", n, NR, m}')
  fi
  echo "$name eps=$eps baseline=$a new=$b $verdict" | tee -a "$report"
done
rm -f "$out/id-base.out" "$out/id-new.out"
