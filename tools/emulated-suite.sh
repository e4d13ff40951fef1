#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Tests korvanex as built for another machine, on this one. For each target
# named (a preset in CMakePresets.json, with the toolchain file of its name):
#   - builds it with its preset, once, into build/<target>;
#   - checks that the program is one self-contained file for the target's
#     processor: static, or needing only Windows' own DLLs;
#   - runs its cross-built unit tests, when the build has them, under the
#     emulator its toolchain names (ctest);
#   - runs the whole native test suite with every end-to-end run starting
#     that program through the same emulator ($KORVANEX_BIN and
#     $KORVANEX_RUNNER), with the same expectations as for the Linux build.
# Usage: tools/emulated-suite.sh <target>...
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

fail() {
  echo "emulated-suite: $*" >&2
  exit 1
}

[ $# -gt 0 ] || fail "usage: tools/emulated-suite.sh <target>..."

# What a target needs here and what its program must look like: sets
# packages, arch (a Debian architecture to add for them, or ""), program (its
# file name), format (the machine readelf reports, or objdump's PE format)
# and, for 32-bit ARM, cpu_arch (the newest architecture its code may use).
describe_target() {
  arch="" cpu_arch=""
  case "$1" in
    linux-aarch64)
      packages="g++-aarch64-linux-gnu qemu-user-static libgtest-dev"
      program=korvanex format="AArch64" ;;
    linux-armhf)
      packages="g++-arm-linux-gnueabi qemu-user-static libgtest-dev"
      program=korvanex format="ARM" cpu_arch="v6" ;;
    linux-i686)
      packages="g++-i686-linux-gnu qemu-user-static libgtest-dev"
      program=korvanex format="Intel 80386" ;;
    windows-x86_64)
      packages="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64"
      program=korvanex.exe format="pei-x86-64" ;;
    windows-i686)
      # Debian's 32-bit Wine comes from its i386 architecture.
      packages="g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386"
      arch=i386 program=korvanex.exe format="pei-i386" ;;
    *) fail "no such target: $1" ;;
  esac
}

# A value from the CMake cache of the build directory $1, lists with spaces.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | tr ';' ' '
}

# Checks that the ELF program $1 (from the build $2) is static, for the
# expected machine, and for 32-bit ARM built for no newer architecture than
# $cpu_arch.
check_elf() {
  local bin=$1 readelf
  readelf=$(cache_value "$2" CMAKE_READELF)
  local machine
  machine=$("$readelf" -h "$bin" | sed -n 's/^ *Machine: *//p')
  [ "$machine" = "$format" ] || fail "$bin is for ${machine}, not ${format}"
  ! "$readelf" -l "$bin" | grep -q 'INTERP' || fail "$bin needs a dynamic loader"
  ! "$readelf" -d "$bin" | grep -q '(NEEDED)' || fail "$bin needs shared libraries"
  if [ -n "$cpu_arch" ]; then
    local attributes built_for
    attributes=$("$readelf" -A "$bin")
    built_for=$(sed -n 's/^ *Tag_CPU_arch: *//p' <<<"$attributes")
    # Oldest first: anything past $cpu_arch would not run on that core.
    local known="v4 v4T v5T v5TE v5TEJ v6 v6KZ v6T2 v6K v7 v6-M v6S-M v7E-M v8"
    local allowed=${known%%" $cpu_arch "*}" $cpu_arch"
    [[ " $allowed " == *" $built_for "* ]] ||
      fail "$bin uses ${built_for:-unknown} instructions, newer than ${cpu_arch}"
    ! grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes" ||
      fail "$bin takes the hard-float calling convention of ARMv7 libraries"
    echo "${bin##*/}: ${machine}, static, Tag_CPU_arch ${built_for}"
  else
    echo "${bin##*/}: ${machine}, static"
  fi
}

# Checks that the Windows program $1 (from the build $2) is in the expected
# PE format and imports no DLL but Windows' own: one file to copy onto a
# board.
check_pe() {
  local bin=$1 objdump
  objdump=$(cache_value "$2" CMAKE_OBJDUMP)
  grep -q "file format ${format}\$" <<<"$("$objdump" -f "$bin")" ||
    fail "$bin is not ${format}"
  local dlls
  dlls=$("$objdump" -p "$bin" | awk '/DLL Name:/ { print $3 }')
  echo "${bin##*/}: ${format}, imports $(tr '\n' ' ' <<<"$dlls")"
  for dll in $dlls; do
    case "${dll,,}" in
      kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
      *) fail "$bin needs ${dll}, which Windows does not provide" ;;
    esac
  done
}

# Scratch space of this run: the Wine prefixes. User nobody must be able to
# enter it, to reach its own prefix, wherever the checkout lies.
work=$(mktemp -d)
chmod 755 "$work"
wine_ready=""
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)

cleanup() {
  if [ -n "$wine_ready" ]; then
    WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    [ -z "${KORVANEX_NOBODY_WINEPREFIX:-}" ] ||
      "${as_nobody[@]}" env WINEPREFIX="$KORVANEX_NOBODY_WINEPREFIX" wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Makes the Wine prefixes once, for every Windows target of this run: one
# for the user running this script and, when that is root, one owned by
# nobody for the suite's runs as nobody (Wine refuses a prefix its user does
# not own). Both run the 64-bit and the 32-bit program.
setup_wine() {
  [ -n "$wine_ready" ] && return 0
  export WINEDEBUG=-all
  # No Mono or Gecko: nothing here needs them, and their installers would ask.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  export WINEPREFIX="$work/wine"
  echo "Making the Wine prefix ${WINEPREFIX}"
  sh -c 'wineboot -i >/dev/null 2>&1 && wineserver -w' ||
    fail "wineboot cannot make the Wine prefix ${WINEPREFIX}"
  if [ "$(id -u)" -eq 0 ]; then
    local nobody_prefix="$work/wine-nobody"
    mkdir "$nobody_prefix"
    chown 65534:65534 "$nobody_prefix"
    echo "Making the Wine prefix ${nobody_prefix} for user nobody"
    "${as_nobody[@]}" env WINEPREFIX="$nobody_prefix" sh -c \
      'wineboot -i >/dev/null 2>&1 && wineserver -w' ||
      fail "wineboot cannot make the Wine prefix ${nobody_prefix} as nobody"
    export KORVANEX_NOBODY_WINEPREFIX="$nobody_prefix"
  fi
  # One wineserver for the whole suite, so Wine starts up once.
  wineserver -p
  wine_ready=1
}

# The native test runner; after the test command it is already up to date.
native_runner_ready=""
build_native_runner() {
  [ -n "$native_runner_ready" ] && return 0
  need_packages g++ cmake make libgtest-dev util-linux
  [ -f build/test/CMakeCache.txt ] || cmake --preset test
  cmake --build --preset test
  native_runner_ready=1
}

for target in "$@"; do
  echo "== ${target}"
  describe_target "$target"
  [ -z "$arch" ] || need_architecture "$arch"
  # shellcheck disable=SC2086 # a list of package names
  need_packages cmake make $packages

  cmake --preset "$target"
  cmake --build --preset "$target"
  build="build/${target}"
  bin="${PWD}/${build}/${program}"
  [ -x "$bin" ] || fail "the ${target} build made no ${program}"
  case "$program" in
    *.exe) check_pe "$bin" "$build" ;;
    *) check_elf "$bin" "$build" ;;
  esac

  runner=$(cache_value "$build" CMAKE_CROSSCOMPILING_EMULATOR)
  [ -n "$runner" ] || fail "the toolchain of ${target} names no emulator"
  if [ -x "${build}/tests/korvanex_unit_tests" ]; then
    echo "-- unit tests of ${target} under ${runner}"
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j 4
  fi

  build_native_runner
  case "$runner" in
    wine | wine\ *)
      setup_wine
      wine cmd /c exit >/dev/null 2>&1 || fail "Wine cannot run a program in ${WINEPREFIX}"
      ;;
  esac
  echo "-- the test suite against ${target}'s ${program} under ${runner}"
  KORVANEX_BIN="$bin" KORVANEX_RUNNER="$runner" build/test/tests/korvanex_tests
done
