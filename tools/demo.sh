#!/usr/bin/env bash
# The main job on the bundled sample data: builds the programs in Release and
# runs the season's chain (observation server, db2baru, barucalc, meshfill),
# leaving the result tables and the pictures under run/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f tools/demo/demo.sh ]; then
  exec bash tools/demo/demo.sh "$@"
fi
# Until the sample season is bundled, build what exists.
bash tools/ensure-packages.sh g++ cmake ninja-build
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
echo ">>> built: $(cd build-release && find . -maxdepth 2 -type f -perm -u+x \( -name barucalc -o -name db2baru -o -name meshfill \) | tr '\n' ' ')"
