#!/usr/bin/env bash
# What writing meshfill's products costs: a 1000 x 1000 grid written as the text form, as xyz
# lines, as NetCDF-4 and as GeoTIFF, all in the same run, alternating within each repetition.
# The figure is the write stage alone (MESHFILL_TIMINGS=1: the grid's values are done, the file
# is opened, filled and renamed into place), and beside it the whole process.
# Usage: bash bench/products.sh   (REPS=5; MESHFILL=path to use a meshfill already built,
#   else a Release build in bench/out/build). It prints a Markdown table for bench/RESULTS.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$here/out/products
reps=${REPS:-5}
py=/usr/bin/python3
mkdir -p "$out"
meshfill=${MESHFILL:-}
if [ -z "$meshfill" ]; then
  bash "$root/tools/ensure-packages.sh" libgdal-dev
  cmake -S "$root" -B "$here/out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  ninja -C "$here/out/build" meshfill >/dev/null
  meshfill=$here/out/build/meshfill/meshfill
fi

# 2000 seeded points over the square, its corners among them, so every node has a value; the
# grid file lists the nodes -R 0/999/0/999 -I 1 makes, in its order (rows from the north).
"$py" - "$out" <<'PY'
import random, sys
out = sys.argv[1]
random.seed(21)
with open(out + "/points.txt", "w") as f:
    for x, y in [(0, 0), (999, 0), (0, 999), (999, 999)] + [
            (random.uniform(0, 999), random.uniform(0, 999)) for _ in range(1996)]:
        f.write("%.6f %.6f %.6f\n" % (x, y, 50 + 40 * random.random()))
with open(out + "/grid.txt", "w") as f:
    f.write("1000\n1000\n")
    f.write("".join("%d %d\n" % (c, 999 - r) for r in range(1000) for c in range(1000)))
PY

region=(-R 0/999/0/999 -I 1)
# run FORM: one whole process; prints "write-seconds whole-seconds bytes".
run() {
  local args
  case $1 in
    text) args=("$out/points.txt" "$out/grid.txt" "$out/dst.txt" 1e9) ;;
    xyz) args=("${region[@]}" "$out/points.txt" "$out/dst.xyz" 1e9) ;;
    nc) args=("${region[@]}" "$out/points.txt" "$out/dst.nc" 1e9) ;;
    tif) args=("${region[@]}" "$out/points.txt" "$out/dst.tif" 1e9) ;;
  esac
  local start end log
  start=$(date +%s.%N)
  log=$(MESHFILL_TIMINGS=1 "$meshfill" "${args[@]}")
  end=$(date +%s.%N)
  local file=${args[-2]}
  echo "$(sed -n 's/^   Time of write: \([0-9.]*\) s$/\1/p' <<<"$log") $(echo "$end - $start" | bc) $(stat -c %s "$file")"
}

forms=(text xyz nc tif)
: > "$out/times.txt"
for rep in $(seq "$reps"); do
  for form in "${forms[@]}"; do
    echo "$form $(run "$form")" >> "$out/times.txt"
  done
done

"$py" - "$out/times.txt" "$reps" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
median = {}
for form in ("text", "xyz", "nc", "tif"):
    mine = [r for r in rows if r[0] == form]
    median[form] = (statistics.median(float(r[1]) for r in mine),
                    statistics.median(float(r[2]) for r in mine), int(mine[-1][3]))
base = median["text"][0]
print("| form | runs | write median s | vs text | whole run median s | file MB |")
print("|---|---|---|---|---|---|")
for form, (write, whole, size) in median.items():
    print("| %s | %s | %.3f | %.2f× | %.2f | %.1f |" % (form, sys.argv[2], write, write / base, whole,
                                                     size / 1e6))
PY
