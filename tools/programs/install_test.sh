#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the tree: the six programs (and nothing
# else) in bin/, runnable; meshfill's raster writers in lib/snowcover/, found by the installed
# program; a manual page for each that man and groff render without a warning;
# the documents, including every one a manual page points to.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cmake=$1 build=$2 source=$3 version=$4

programs=(barucalc baruhist db2baru meshfill obsserver snowrun)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The test environment installs man and groff; without them nothing here is checked.
for tool in man groff; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# Programs: exactly the six, and each one answers from where it was installed.
[ "$(ls "$prefix")" = "$(printf 'bin\nlib\nshare')" ] || fail "prefix holds $(ls "$prefix" | tr '\n' ' ')"
# meshfill's raster writers (GDAL), loaded from where the program was installed.
[ -f "$prefix/lib/snowcover/meshfill_gdal.so" ] || fail "lib/snowcover/meshfill_gdal.so is missing"
[ "$(ls "$prefix/bin")" = "$(printf '%s\n' "${programs[@]}")" ] ||
  fail "bin/ holds $(ls "$prefix/bin" | tr '\n' ' ')"
for program in "${programs[@]}"; do
  path=$prefix/bin/$program
  [ -f "$path" ] && [ -x "$path" ] || { fail "$path is not an executable file"; continue; }
  mkdir "$work/run-$program"
  answer=$(cd "$work/run-$program" && "$path" --version) || fail "$program --version failed"
  [[ $answer == *"$version"* ]] || fail "$program --version says '$answer'"
done

# The installed meshfill finds its raster writers: a GeoTIFF is written.
mkdir "$work/raster"
printf '0 0 1\n1 0 2\n0 1 3\n' >"$work/raster/points"
(cd "$work/raster" && "$prefix/bin/meshfill" -R 0/1/0/1 -I 0.5 points out.tif 1 >raster.log 2>&1) ||
  fail "installed meshfill wrote no GeoTIFF: $(tail -n 2 "$work/raster/raster.log")"

# snowrun finds db2baru and barucalc beside itself: a term against a port that refuses gets as
# far as db2baru's failure to connect (exit 6), not to "no program db2baru" (exit 2).
mkdir "$work/season"
cat >"$work/season/snowrun.nl" <<EOF
&SNOWRUN
  WORKDIR = '.', FILENAME_STATIONSLONLAT = 'stations.txt',
  DBNAME = 'SHOT', DBHOST = '127.0.0.1', DBPORT = 1, DBCODE = 1, SWERHOLAYERSCOUNT = 4
/
EOF
printf 'number latitude longitude\n25391 58.6 32.9\n' >"$work/season/stations.txt"
status=0
(cd "$work/season" && "$prefix/bin/snowrun" term 2023022700 >"$work/snowrun.out" 2>&1) || status=$?
[ "$status" -eq 6 ] || fail "installed snowrun ended with $status: $(cat "$work/snowrun.out")"

# Manual pages: present, of this version, and rendered without a single warning.
export MANWIDTH=80 LC_ALL=C.UTF-8
for program in "${programs[@]}"; do
  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  grep -q "^\.TH .*\"snowcover $version\"" "$page" || fail "$page is not of version $version"
  if ! man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.err"; then
    fail "man -l $page failed"
  fi
  [ -s "$work/man.err" ] && fail "man warns on $page: $(cat "$work/man.err")"
  grep -q "^NAME" "$work/page.txt" || fail "man rendered no NAME section of $page"
  groff -man -ww -z "$page" 2>"$work/groff.err" || fail "groff failed on $page"
  [ -s "$work/groff.err" ] && fail "groff warns on $page: $(cat "$work/groff.err")"
done

# Documents: the README, the server's page, every page of docs/, and whatever a manual page
# names under share/doc/snowcover.
docs=$prefix/share/doc/snowcover
wanted=(README.md obsserver.md)
for doc in "$source"/docs/*.md; do wanted+=("$(basename "$doc")"); done
for doc in $(grep -ho 'share/doc/snowcover/[A-Za-z0-9_.-]*' "$prefix"/share/man/man1/*.1 | sort -u); do
  wanted+=("${doc#share/doc/snowcover/}")
done
for doc in "${wanted[@]}"; do
  [ -f "$docs/$doc" ] && [ -s "$docs/$doc" ] || fail "$docs/$doc is missing or empty"
done

[ "$failures" -eq 0 ] || exit 1
echo "install tree complete"
