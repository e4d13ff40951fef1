#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Tests korvanex as built for another machine, on this one. For each target
# named (a row of tools/targets.txt: its preset in CMakePresets.json, with
# the toolchain file of its name; its system names the program and how its
# format is checked):
#   - builds it with its preset, once, in this run's scratch directory;
#   - checks that the program is one self-contained file for the target's
#     processor: static, or needing only Windows' own DLLs, or for DOS an MZ
#     program;
#   - runs its cross-built unit tests, when the build has them, under the
#     emulator its toolchain names (ctest);
#   - runs the whole native test suite with every end-to-end run starting
#     that program through the same emulator ($KORVANEX_BIN and
#     $KORVANEX_RUNNER), with the same expectations as for the Linux build.
# Every package of every target named is installed before anything is set
# up from them: Debian's wine takes the 32-bit loader once wine32 is there,
# and that loader cannot use a Wine prefix made before it was installed.
# Usage: tools/emulated-suite.sh <target>...
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

[ $# -gt 0 ] || fail "usage: tools/emulated-suite.sh <target>..."

# The native suite's packages, then those of each target and its emulator.
all_packages=("${native_suite_packages[@]}")
for target in "$@"; do
  describe_target "$target"
  [ "$emulator" != - ] || fail "target $target has no emulator in tools/targets.txt"
  # shellcheck disable=SC2206 # lists of package names
  all_packages+=($packages $emulated)
  # file(1) reads a DOS program's format.
  [ "$format" != mz ] || all_packages+=(file)
done
need_packages "${all_packages[@]}"

# A value from the CMake cache of the build directory $1, lists with spaces.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | tr ';' ' '
}

# Checks that the ELF program $1 (from the build $2) is static, for the
# machine of the target's row, and for 32-bit ARM built for no newer
# architecture than the row gives after its "/".
check_elf() {
  local bin=$1 readelf format cpu_arch
  split_machine
  format=$machine_format cpu_arch=$machine_arch
  readelf=$(cache_value "$2" CMAKE_READELF)
  local found
  found=$("$readelf" -h "$bin" | sed -n 's/^ *Machine: *//p')
  [ "$found" = "$format" ] || fail "$bin is for ${found}, not ${format}"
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
    echo "${bin##*/}: ${found}, static, Tag_CPU_arch ${built_for}"
  else
    echo "${bin##*/}: ${found}, static"
  fi
}

# Checks that the Windows program $1 (from the build $2) is in the PE format
# of the target's row and imports no DLL but Windows' own: one file to copy
# onto a board.
check_pe() {
  local bin=$1 format=$machine objdump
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

# Checks that the DOS program $1 is an MZ program as file(1) names it (the
# machine of the target's row; Debian's objdump knows no MZ), and reports
# its size. The size's bound is src/dos/dos.ld's, whose link fails above
# it, for every build and so for the release's.
check_mz() {
  local bin=$1 found
  found=$(file -b "$bin")
  [ "$found" = "$machine" ] || fail "$bin is ${found}, not ${machine}"
  echo "${bin##*/}: ${found}, $(stat -c %s "$bin") bytes"
}

# Scratch space of this run: the builds and the Wine prefixes. User nobody
# must be able to enter it, to reach its own prefix and the programs under
# test, wherever the checkout lies.
work=$(mktemp -d)
chmod 755 "$work"
wine_ready=""
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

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
# not own). Each is a 64-bit prefix, with syswow64 for 32-bit programs, so
# both loaders use it: the 64-bit one for the 64-bit program, the 32-bit one
# (Debian's wine) for the 32-bit program.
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
    chown nobody:nogroup "$nobody_prefix"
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

# The native test runner, built once, in the scratch directory.
native_runner=""
build_native_runner() {
  [ -z "$native_runner" ] || return 0
  scratch_build test "$work/test"
  native_runner="$work/test/tests/korvanex_tests"
}

for target in "$@"; do
  echo "== ${target}"
  describe_target "$target"
  build="$work/${target}"
  scratch_build "$target" "$build"
  bin="${build}/${program}"
  [ -x "$bin" ] || fail "the ${target} build made no ${program}"
  case "$format" in
    elf) check_elf "$bin" "$build" ;;
    pe) check_pe "$bin" "$build" ;;
    mz) check_mz "$bin" ;;
  esac

  toolchain_runner=$(cache_value "$build" CMAKE_CROSSCOMPILING_EMULATOR)
  [ -n "$toolchain_runner" ] || fail "the toolchain of ${target} names no emulator"
  if [ -x "${build}/tests/korvanex_unit_tests" ]; then
    echo "-- unit tests of ${target} under ${toolchain_runner}"
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(preset_jobs test)"
  fi

  build_native_runner
  mapfile -t runners < <(target_emulators)
  for runner in "${runners[@]}"; do
    # FreeDOS's files are the project's shared ones: in CI they must be
    # there, and elsewhere the suite under FreeDOS skips without them.
    runner_available "$runner" "the test suite against ${target}'s ${program} under ${runner}" ||
      continue
    if [ "$system" = windows ]; then
      setup_wine
      # The runner's own loader (the 32-bit or the 64-bit one) in the prefix
      # wineboot made.
      read -ra runner_words <<<"$runner"
      "${runner_words[@]}" cmd /c exit >/dev/null 2>&1 ||
        fail "${runner} cannot run a program in ${WINEPREFIX}"
    fi
    echo "-- the test suite against ${target}'s ${program} under ${runner}"
    KORVANEX_BIN="$bin" KORVANEX_RUNNER="$runner" "$native_runner"
  done
done
