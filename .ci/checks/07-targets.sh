#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The table of targets, tools/targets.txt, what CMake builds and what CI
# runs agree:
#   - the table's header line, the shell's reader (target_columns in
#     tools/helpers.sh) and CMake's (cmake/Targets.cmake) give the same
#     columns in the same order;
#   - each row has all its columns and no more, a system tools/helpers.sh
#     knows, an archive kind the release knows, and a preset and an archive
#     name of its own;
#   - each row names a configure and a build preset of CMakePresets.json;
#     the configure preset of a row with an emulator (a cross build) takes
#     the toolchain file cmake/<preset>.cmake, which exists and sets up the
#     cross toolchain, that of a row without one takes none; every
#     toolchain file has its row;
#   - each row's test suite is run by a CI check, as the table decides
#     (target_suite_check in tools/helpers.sh): tools/test.sh, which
#     .ci/run runs, for this machine's build, whose preset the test preset
#     inherits; else a check of .ci/checks/ that takes its targets from the
#     table by its own name (suite_targets).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# What the functions share, set by the steps at the bottom: columns, the
# names of the columns; configure_presets and build_presets, the names of
# CMakePresets.json's presets; rows, the table's rows; failures, the count
# of disagreements found.

# Reports one disagreement and counts it: the check goes on, to report
# every one, and fails at its end.
disagree() {
  echo "07-targets: $*" >&2
  failures=$((failures + 1))
}

# The names `cmake --list-presets=$1` lists.
preset_names() {
  cmake --list-presets="$1" | sed -n 's/^ *"\([^"]*\)".*/\1/p'
}

# The toolchain file the configure preset $1 takes, through the presets it
# inherits (the first one that gives one wins), with ${sourceDir} as "." and
# ${presetName} as $1; empty for none.
preset_toolchain() {
  jq -r --arg name "$1" '
    def parents($p): ($p.inherits // []) | if type == "string" then [.] else . end;
    def toolchain($n):
      (.configurePresets[] | select(.name == $n)) as $p
      | if $p.toolchainFile then $p.toolchainFile
        else [parents($p)[] as $parent | toolchain($parent)] | map(select(. != null)) | first
        end;
    toolchain($name) // ""
    | gsub("\\$\\{sourceDir\\}"; ".") | gsub("\\$\\{presetName\\}"; $name)' CMakePresets.json
}

# The configure presets $1 inherits from, itself first, one a line.
preset_lineage() {
  jq -r --arg name "$1" '
    def parents($p): ($p.inherits // []) | if type == "string" then [.] else . end;
    def lineage($n):
      $n, ((.configurePresets[] | select(.name == $n)) as $p | parents($p)[] as $parent | lineage($parent));
    lineage($name)' CMakePresets.json
}

# The table's header line, the shell's reader and CMake's give the same
# columns in the same order. CMake's are read by a script in scratch,
# removed when the check ends.
check_columns() {
  local header cmake_columns
  header=$(sed -n 's/^# *\(preset *|.*\)$/\1/p' tools/targets.txt | tr -d ' ' | tr '|' ' ')
  [ "$header" = "${columns[*]}" ] ||
    disagree "the header line of tools/targets.txt gives the columns \"$header\", tools/helpers.sh \"${columns[*]}\""
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # shellcheck disable=SC2016 # CMake's variables
  printf '%s\n' 'include("${TARGETS}")' 'message("${KORVANEX_TARGET_COLUMNS}")' >"$scratch/columns.cmake"
  cmake_columns=$(cmake -DTARGETS="$PWD/cmake/Targets.cmake" -P "$scratch/columns.cmake" 2>&1 | tr ';' ' ') ||
    disagree "cmake cannot read cmake/Targets.cmake"
  [ "$cmake_columns" = "${columns[*]}" ] ||
    disagree "cmake/Targets.cmake gives the columns \"$cmake_columns\", tools/helpers.sh \"${columns[*]}\""
}

# The row read last has every column and no more, a system tools/helpers.sh
# knows and an archive kind the release knows.
check_row_columns() {
  local column
  for column in "${columns[@]}"; do
    [ -n "${!column}" ] || disagree "the row of ${preset:-?} has no $column"
  done
  [ -z "$target_extra" ] || disagree "the row of $preset has more columns than the table's"
  (describe_system "$system") 2>/dev/null ||
    disagree "the row of $preset has the system $system, which tools/helpers.sh does not know"
  case "$kind" in
    tar.gz | zip) ;;
    *) disagree "the row of $preset has the archive kind $kind, neither tar.gz nor zip" ;;
  esac
}

# The row read last names a configure and a build preset, and its configure
# preset takes the toolchain file cmake/<preset>.cmake, which sets up the
# cross toolchain, exactly when the row has an emulator.
check_row_presets() {
  local toolchain
  grep -qx -- "$preset" <<<"$configure_presets" ||
    disagree "$preset is in tools/targets.txt but no configure preset of CMakePresets.json"
  grep -qx -- "$preset" <<<"$build_presets" ||
    disagree "$preset is in tools/targets.txt but no build preset of CMakePresets.json"
  toolchain=$(preset_toolchain "$preset")
  if [ "$emulator" != - ]; then
    if [ "$toolchain" != "./cmake/$preset.cmake" ]; then
      disagree "the configure preset of the cross target $preset takes the toolchain file ${toolchain:-(none)}, not cmake/$preset.cmake"
    elif ! grep -q '^korvanex_cross_toolchain(' "cmake/$preset.cmake" 2>/dev/null; then
      disagree "the cross target $preset has no toolchain file cmake/$preset.cmake calling korvanex_cross_toolchain"
    fi
  elif [ -n "$toolchain" ]; then
    disagree "$preset has no emulator in tools/targets.txt, but its preset takes the toolchain file $toolchain"
  fi
}

# A CI check runs the test suite against the target of the row read last:
# tools/test.sh, run by .ci/run, through a test preset that inherits the
# target's, or a check of .ci/checks/ that takes its targets from the table.
check_row_suite() {
  local check
  check=$(target_suite_check)
  case "$check" in
    "") disagree "no CI check runs the test suite against $preset (system $system, emulator $emulator)" ;;
    tools/test.sh)
      grep -qx 'tools/test.sh' .ci/run || disagree ".ci/run does not run tools/test.sh, which would test $preset"
      preset_lineage test | grep -qx -- "$preset" ||
        disagree "tools/test.sh's test preset does not inherit $preset: nothing tests that build"
      ;;
    *)
      if [ ! -f ".ci/checks/$check" ]; then
        disagree "the test suite of $preset belongs to .ci/checks/$check, which does not exist"
      elif ! grep -qE '(suite_targets|run_suites_of) "\$\{0##\*/\}"' ".ci/checks/$check"; then
        disagree ".ci/checks/$check does not take its targets from the table, so it does not run $preset"
      fi
      ;;
  esac
}

# No two rows share a preset or an archive name.
check_unique() {
  local column duplicates
  for column in 1 3; do
    duplicates=$(cut -d '|' -f "$column" <<<"$rows" | sort | uniq -d)
    [ -z "$duplicates" ] || disagree "tools/targets.txt gives more than one row the ${columns[column - 1]} $duplicates"
  done
}

# Every toolchain file that sets up a cross toolchain has its row.
check_toolchain_files() {
  local toolchain name
  while read -r toolchain; do
    name=${toolchain##*/}
    name=${name%.cmake}
    [ "$name" = CrossToolchain ] && continue
    cut -d '|' -f 1 <<<"$rows" | grep -qx -- "$name" ||
      disagree "the toolchain file $toolchain has no row in tools/targets.txt"
  done < <(grep -l '^korvanex_cross_toolchain(' cmake/*.cmake)
}

# --- The check -----------------------------------------------------------

need_packages cmake jq
failures=0
read -ra columns <<<"$(target_columns)"
configure_presets=$(preset_names configure)
build_presets=$(preset_names build)
rows=$(target_rows)

check_columns
while IFS= read -r row; do
  read_target "$row"
  check_row_columns
  check_row_presets
  check_row_suite
done <<<"$rows"
check_unique
check_toolchain_files

[ "$failures" -eq 0 ] || exit 1
echo "07-targets: $(wc -l <<<"$rows") targets, each with its presets, toolchain and CI check"
