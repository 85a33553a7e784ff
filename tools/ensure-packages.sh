#!/usr/bin/env bash
# Installs the named Debian packages that are not installed yet, showing apt's
# own progress (a line per package downloaded, unpacked and set up), so a
# first run on a fresh machine is not minutes of silence.
# Usage: tools/ensure-packages.sh PACKAGE...
set -euo pipefail
missing=()
for pkg in "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo ">>> installing Debian packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -o Dpkg::Progress-Fancy=0 "${missing[@]}"
  echo ">>> Debian packages installed"
fi
