#!/usr/bin/env bash
# The main job on the bundled sample data: builds the programs in Release and
# runs the season's chain (observation server, db2baru, barucalc, meshfill),
# leaving every term's result table and the pictures under run/.
set -euo pipefail
exec bash "$(dirname "$0")/demo/demo.sh" "$@"
