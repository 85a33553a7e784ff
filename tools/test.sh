#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: bash tools/test.sh            (both builds)
#        bash tools/test.sh plain      (only the plain build)
#        bash tools/test.sh sanitize   (only the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ensure-packages.sh netbase g++ cmake ninja-build libgdal-dev gdal-bin netcdf-bin libgtest-dev libgmock-dev libgmp-dev python3 man-db groff-base

jobs=$(nproc)
which=${1:-all}

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DWERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

if [ "$which" = all ] || [ "$which" = plain ]; then
  echo ">>> plain build"
  run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ "$which" = all ] || [ "$which" = sanitize ]; then
  echo ">>> sanitizer build"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
fi
