#!/usr/bin/env bash
# Fails when a C++ file of the project differs from the layout .clang-format
# describes. Fix with: git ls-files '*.cc' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/ensure-packages.sh clang-format
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror
echo ">>> every C++ file is formatted as .clang-format says"
