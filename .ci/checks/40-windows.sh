#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Cross-builds korvanex.exe with MinGW-w64, checks that it needs no DLL but
# Windows' own, and runs the whole test suite with every end-to-end run
# starting korvanex.exe under Wine instead of the Linux korvanex: the same
# exit statuses, messages, KORVANEX.CFG bytes and bulletins are expected.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/packages.sh

# 64-bit Wine only: korvanex.exe is a 64-bit program.
need_packages g++ cmake make libgtest-dev util-linux \
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64

cmake --preset windows-x86_64
cmake --build --preset windows-x86_64
exe="${PWD}/build/windows-x86_64/korvanex.exe"

# One file to copy onto a board: anything but a system DLL would have to be
# shipped beside it.
dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')"
echo "korvanex.exe imports: $(tr '\n' ' ' <<<"$dlls")"
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *)
      echo "korvanex.exe needs ${dll}, which Windows does not provide"
      exit 1
      ;;
  esac
done

# The Linux test runner; after the test command it is already up to date.
[ -f build/test/CMakeCache.txt ] || cmake --preset test
cmake --build --preset test

export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Makes the Wine prefix $1 once, quietly, as the user running this script or,
# with "nobody" as $2, as user nobody.
make_prefix() {
  local prefix="$1" as=()
  [ "${2:-}" = nobody ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  [ -f "${prefix}/system.reg" ] && return 0
  echo "Making the Wine prefix ${prefix}"
  "${as[@]}" env WINEPREFIX="$prefix" sh -c \
    'wineboot -i >/dev/null 2>&1 && wineserver -w' ||
    { echo "wineboot cannot make the Wine prefix ${prefix}"; return 1; }
}

# Stops the wineserver of the prefix $1 (as nobody with $2), so that none
# stays behind once the check is done.
stop_server() {
  local as=()
  [ "${2:-}" = nobody ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  "${as[@]}" env WINEPREFIX="$1" wineserver -k 2>/dev/null || true
}

mkdir -p build/wine
export WINEPREFIX="${PWD}/build/wine/prefix"
make_prefix "$WINEPREFIX"

# The runs as user nobody need a prefix nobody owns and can reach; when this
# tree cannot be reached by nobody, it goes into a temporary directory.
nobody_prefix=""
if [ "$(id -u)" -eq 0 ]; then
  nobody_prefix="${PWD}/build/wine/nobody"
  mkdir -p "$nobody_prefix"
  chown 65534:65534 "$nobody_prefix"
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -w "$nobody_prefix"; then
    nobody_prefix="$(mktemp -d "${TMPDIR:-/tmp}/korvanex-wine-nobody.XXXXXX")"
    chown 65534:65534 "$nobody_prefix"
  fi
  make_prefix "$nobody_prefix" nobody
  export KORVANEX_NOBODY_WINEPREFIX="$nobody_prefix"
fi

cleanup() {
  stop_server "$WINEPREFIX"
  if [ -n "$nobody_prefix" ]; then
    stop_server "$nobody_prefix" nobody
    case "$nobody_prefix" in "${PWD}/build/"*) ;; *) rm -rf "$nobody_prefix" ;; esac
  fi
}
trap cleanup EXIT

# One wineserver for the whole suite, so Wine starts up once, and a first
# program through it, so the first test does not pay for the start.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 ||
  { echo "Wine cannot run a program in ${WINEPREFIX}"; exit 1; }
status=0
KORVANEX_BIN="$exe" KORVANEX_RUNNER=wine build/test/tests/korvanex_tests || status=$?
exit "$status"
