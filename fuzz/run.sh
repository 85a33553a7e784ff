#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs the fuzz targets.
#
# Usage: bash fuzz/run.sh smoke              every target for a few seconds, as CTest
#        bash fuzz/run.sh SECONDS [TARGET...] every (or each named) target for SECONDS
# Environment: FUZZ_JOBS=2 runs two targets at a time (default 1).
#
# New inputs collect in build-fuzz/fuzz/work/TARGET, logs in
# build-fuzz/fuzz/logs/TARGET.log, and an input that crashed a target in
# build-fuzz/fuzz/work/TARGET-crash-*. The committed seeds are only read.
# Exit status 0 when no target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ensure-packages.sh netbase clang libclang-rt-14-dev cmake ninja-build libgdal-dev gdal-bin netcdf-bin libgtest-dev libgmock-dev libgmp-dev

mode=${1:-smoke}
shift || true
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzz_all

if [ "$mode" = smoke ]; then
  exec ctest --test-dir "$build" -L fuzz --output-on-failure
fi

seconds=$mode
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cc; do
    name=$(basename "$source" .cc)
    [ -x "$build/fuzz/$name" ] && targets+=("$name")
  done
fi
logs=$build/fuzz/logs
mkdir -p "$logs"

run_one() {
  local name=$1 work=$build/fuzz/work/$1
  mkdir -p "$work"
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$work-" \
      "$work" "fuzz/corpus/$name" >"$logs/$name.log" 2>&1; then
    outcome=ok
  else
    outcome=FAILED
  fi
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo '?')
  printf '%-24s %8ss %12s executions  %s\n' "$name" "$seconds" "$runs" "$outcome"
  [ "$outcome" = ok ]
}

jobs=${FUZZ_JOBS:-1}
failed=0
pids=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
