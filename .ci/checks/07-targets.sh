#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The table of targets, tools/targets.txt, and what CMake builds agree:
# every row names a configure and a build preset of CMakePresets.json, a
# row with an emulator (a cross build) has its toolchain file
# cmake/<preset>.cmake, every toolchain file has its row, and each row has
# all its columns, with an archive kind the release knows.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages cmake

failures=0
disagree() {
  echo "07-targets: $*" >&2
  failures=$((failures + 1))
}

# The names `cmake --list-presets=$1` lists.
preset_names() {
  cmake --list-presets="$1" | sed -n 's/^ *"\([^"]*\)".*/\1/p'
}
configure_presets=$(preset_names configure)
build_presets=$(preset_names build)

rows=$(target_rows)
read -ra columns <<<"$(target_columns)"
while IFS= read -r row; do
  read_target "$row"
  for column in "${columns[@]}"; do
    [ -n "${!column}" ] || disagree "the row of ${preset:-?} has no $column"
  done
  [ -z "$target_extra" ] || disagree "the row of $preset has more columns than the table's"
  (describe_system "$system") 2>/dev/null ||
    disagree "the row of $preset has the system $system, which tools/helpers.sh does not know"
  grep -qx -- "$preset" <<<"$configure_presets" ||
    disagree "$preset is in tools/targets.txt but no configure preset of CMakePresets.json"
  grep -qx -- "$preset" <<<"$build_presets" ||
    disagree "$preset is in tools/targets.txt but no build preset of CMakePresets.json"
  case "$kind" in
    tar.gz | zip) ;;
    *) disagree "the row of $preset has the archive kind $kind, neither tar.gz nor zip" ;;
  esac
  if [ "$emulator" != - ] && [ ! -f "cmake/$preset.cmake" ]; then
    disagree "the cross target $preset has no toolchain file cmake/$preset.cmake"
  fi
done <<<"$rows"

while read -r toolchain; do
  name=${toolchain##*/}
  name=${name%.cmake}
  [ "$name" = CrossToolchain ] && continue
  cut -d '|' -f 1 <<<"$rows" | grep -qx -- "$name" ||
    disagree "the toolchain file $toolchain has no row in tools/targets.txt"
done < <(grep -l 'korvanex_cross_toolchain(' cmake/*.cmake)

[ "$failures" -eq 0 ] || exit 1
echo "07-targets: $(wc -l <<<"$rows") targets, each with its presets and toolchain"
