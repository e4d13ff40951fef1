#!/usr/bin/env bash
# Builds korvanex and runs every test. GoogleTest comes from Debian's
# libgtest-dev: when it is missing it is installed first (through sudo when
# not run as root), so this one command is the whole set-up.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing GoogleTest (libgtest-dev) for the tests"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends libgtest-dev
fi

cmake --workflow --preset test
