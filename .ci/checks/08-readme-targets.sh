#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# What the documents say of the targets and of the packages is what its one
# source says, value by value, so a target added to tools/targets.txt
# without its rows there, a row left for a target that is gone, or a
# package changed in one place only, fails, naming the row or the word:
#   - MAINTAINING.md, "Making a release": the release files, every target's
#     archive korvanex-<version>-<archive>.<kind> and Debian package
#     korvanex_<version>_<debian>.deb, and no other archive or package;
#   - MAINTAINING.md, "Building every target": a row per target, and no
#     other, with its preset, its toolchain's packages (the packages column
#     of tools/targets.txt) and its program, build/<preset>/<program>;
#   - README.md, "Which file for which machine": every target has a row,
#     and each row's release file and Debian package (none for a target
#     without one) are those of one target; the Debian architectures that
#     `dpkg --print-architecture` may print are the table's, each once;
#   - README.md, "Installing from the release file": the list of what
#     each system's archive holds is what archive_contents of
#     tools/helpers.sh gives (the files 60-release.sh finds in the
#     archives), a name ending in "/" standing for the folder and all in
#     it, so a file left out, or one listed that the archive lacks, fails;
#   - README.md, "Quick start": the native suite's packages are
#     native_suite_packages of tools/helpers.sh, in its order;
#   - docs/windows.md: the builds are the targets of the system windows,
#     each with its preset and toolchain file.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# What the functions share, set by the steps at the bottom: targets, what
# the table gives (table_targets); failures, the count of disagreements
# found.

# Reports one disagreement and counts it: the check goes on, to report
# every one, and fails at its end.
disagree() {
  echo "08-readme-targets: $*" >&2
  failures=$((failures + 1))
}

# The release file names with the version written as <version>.
unversioned() {
  sed -E 's/^korvanex-[0-9]+\.[0-9]+\.[0-9]+-/korvanex-<version>-/; s/^korvanex_[0-9]+\.[0-9]+\.[0-9]+_/korvanex_<version>_/'
}

# Sets targets to what the table gives: each target's "archive deb preset
# system", the deb "-" for none, the version as <version>; and
# target_packages, each preset's toolchain packages.
table_targets() {
  local row deb
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  targets=()
  target_packages=()
  while IFS= read -r row; do
    read_target "$row"
    deb=-
    [ "$debian" = - ] || deb="korvanex_<version>_${debian}.deb"
    targets+=("korvanex-<version>-${archive}.${kind} $deb $preset $system")
    target_packages+=("$preset $packages")
  done < <(target_rows)
}

# Making a release lists every target's archive and package among the
# release files, and no other.
check_release_files() {
  local listed wanted target file deb
  listed=$(section_table MAINTAINING.md "## Making a release" | while IFS= read -r line; do
    cell "$line" 1 | sed 's/<br>/\n/g'
  done | unversioned | grep -E '^korvanex[-_]<version>[-_].*\.(tar\.gz|zip|deb)$' | LC_ALL=C sort)
  wanted=$(for target in "${targets[@]}"; do
    read -r file deb _ <<<"$target"
    echo "$file"
    [ "$deb" = - ] || echo "$deb"
  done | LC_ALL=C sort)
  while IFS= read -r file; do
    [ -z "$file" ] || grep -qxF -- "$file" <<<"$listed" ||
      disagree "MAINTAINING.md's table of release files (Making a release) lacks $file"
  done <<<"$wanted"
  while IFS= read -r file; do
    [ -z "$file" ] || grep -qxF -- "$file" <<<"$wanted" ||
      disagree "MAINTAINING.md's table of release files (Making a release) lists $file, which no target of tools/targets.txt makes"
  done <<<"$listed"
}

# Which file for which machine has a row for every target, and each of its
# rows' "release-file deb" is one target's.
check_machine_table() {
  local machine_rows machine_row target file deb found
  machine_rows=$(section_table README.md "## Which file for which machine" | while IFS= read -r line; do
    deb=$(cell "$line" 4)
    echo "$(cell "$line" 3 | unversioned) $(unversioned <<<"${deb:--}")"
  done)
  [ -n "$machine_rows" ] || disagree "README.md has no table under \"## Which file for which machine\""
  for target in "${targets[@]}"; do
    read -r file deb _ <<<"$target"
    grep -qxF -- "$file $deb" <<<"$machine_rows" ||
      disagree "README.md's table Which file for which machine has no row with $file and ${deb/#-/no package}"
  done
  while IFS= read -r machine_row; do
    [ -n "$machine_row" ] || continue
    found=""
    for target in "${targets[@]}"; do
      read -r file deb _ <<<"$target"
      [ "$file $deb" != "$machine_row" ] || found=1
    done
    [ -n "$found" ] ||
      disagree "README.md's table Which file for which machine has the row \"$machine_row\", which is no target's"
  done <<<"$machine_rows"
}

# The Debian architectures README.md's Which file for which machine names
# as what `dpkg --print-architecture` prints, in backticks on the line that
# names the command and the lines after it up to the end of its paragraph,
# are those of the table's targets, each once.
check_architecture_list() {
  local listed wanted
  # shellcheck disable=SC2016 # Markdown's backticks, not the shell's
  listed=$(markdown_section README.md "## Which file for which machine" |
    awk '/dpkg --print-architecture/ { inside = 1 } inside && /^$/ { exit } inside' |
    sed 's/`dpkg --print-architecture`//' | grep -o '`[^`]*`' | tr -d '`' | LC_ALL=C sort)
  wanted=$(for target in "${targets[@]}"; do
    read -r _ deb _ <<<"$target"
    [ "$deb" = - ] || sed -E 's/^korvanex_<version>_(.*)\.deb$/\1/' <<<"$deb"
  done | LC_ALL=C sort)
  [ "$listed" = "$wanted" ] ||
    disagree "README.md's Which file for which machine names the Debian architectures \"$(tr '\n' ' ' <<<"$listed")\"; tools/targets.txt has \"$(tr '\n' ' ' <<<"$wanted")\""
}

# MAINTAINING.md's Building every target has one row per target, and no
# other, each with its preset, its toolchain's packages and its program.
check_build_table() {
  local rows row shown_preset shown_packages shown_program wanted entry
  # shellcheck disable=SC2046,SC2034 # the variables describe_target sets
  local $(target_columns) target_extra program format layout
  rows=$(section_table MAINTAINING.md "## Building every target")
  [ -n "$rows" ] || disagree "MAINTAINING.md has no table under \"## Building every target\""
  while IFS= read -r row; do
    [ -n "$row" ] || continue
    shown_preset=$(cell "$row" 1)
    shown_packages=$(cell "$row" 2)
    shown_program=$(cell "$row" 3)
    wanted=""
    for entry in "${target_packages[@]}"; do
      [ "${entry%% *}" != "$shown_preset" ] || wanted=${entry#* }
    done
    if [ -z "$wanted" ]; then
      disagree "MAINTAINING.md's Building every target has a row for $shown_preset, which is no target of tools/targets.txt"
      continue
    fi
    [ "$shown_packages" = "$wanted" ] ||
      disagree "MAINTAINING.md's Building every target gives $shown_preset the packages \"$shown_packages\"; tools/targets.txt gives \"$wanted\""
    describe_target "$shown_preset"
    [ "$shown_program" = "build/$preset/$program" ] ||
      disagree "MAINTAINING.md's Building every target gives $shown_preset the program $shown_program; it is build/$preset/$program"
  done <<<"$rows"
  for entry in "${target_packages[@]}"; do
    grep -qx -- "| \`${entry%% *}\` |.*" <<<"$rows" ||
      disagree "MAINTAINING.md's Building every target has no row for ${entry%% *}"
  done
}

# The README's subsection, under "## Installing from the release file",
# that lists what an archive of the system $1 holds.
archive_section() {
  case "$1" in
    linux) echo "### Other Linux: the tar.gz" ;;
    windows) echo "### Windows: the zip" ;;
    dos) echo "### DOS: the zip" ;;
  esac
}

# Each system's subsection of the README's Installing from the release
# file lists, one a list item, each as its item's first literal (Windows'
# "\" read as "/"), the names its archive holds (archive_contents, with
# the folder left out): each listed name is one of them, and each of them
# is listed, or lies in a listed folder ("examples/"), or is a folder of a
# listed name ("docs/").
check_archive_lists() {
  local systems system section listed wanted name covered entry target
  systems=$(for target in "${targets[@]}"; do
    read -r _ _ _ system <<<"$target"
    echo "$system"
  done | LC_ALL=C sort -u)
  for system in $systems; do
    section=$(archive_section "$system")
    if [ -z "$section" ]; then
      disagree "08-readme-targets.sh knows no subsection of README.md's Installing from the release file for the system $system"
      continue
    fi
    # shellcheck disable=SC2016 # Markdown's backticks, not the shell's
    listed=$(markdown_section README.md "$section" | awk '/^```/ { fenced = !fenced } !fenced && /^- `/' |
      sed -E -e 's/^- `([^`]*)`.*/\1/' -e 's|\\|/|g')
    [ -n "$listed" ] || disagree "README.md's \"${section#\#\#\# }\" lists no file of the archive"
    wanted=$(archive_contents "$system" korvanex-VERSION | sed 's|^korvanex-VERSION/||' | grep -v '^$')
    while IFS= read -r name; do
      [ -z "$name" ] || grep -qxF -- "$name" <<<"$wanted" ||
        disagree "README.md's \"${section#\#\#\# }\" lists $name, which the $system archive does not hold (archive_contents in tools/helpers.sh)"
    done <<<"$listed"
    while IFS= read -r name; do
      covered=""
      while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        if [ "$name" = "$entry" ] || { [[ "$entry" == */ ]] && [[ "$name" == "$entry"* ]]; } ||
          { [[ "$name" == */ ]] && [[ "$entry" == "$name"* ]]; }; then
          covered=1
        fi
      done <<<"$listed"
      [ -n "$covered" ] ||
        disagree "README.md's \"${section#\#\#\# }\" does not list $name, which the $system archive holds (archive_contents in tools/helpers.sh)"
    done <<<"$wanted"
  done
}

# README.md's Quick start names the native suite's packages, the one
# literal that starts with g++, as native_suite_packages does.
check_native_packages() {
  local listed
  # shellcheck disable=SC2016 # Markdown's backticks, not the shell's
  listed=$(markdown_section README.md "## Quick start" | tr -s ' \n' '  ' |
    grep -o '`g++ [^`]*`' | tr -d '`')
  [ "$listed" = "${native_suite_packages[*]}" ] ||
    disagree "README.md's Quick start names the native suite's packages \"$listed\"; native_suite_packages in tools/helpers.sh are \"${native_suite_packages[*]}\""
}

# docs/windows.md's table of builds gives the preset and toolchain file of
# every target of the system windows, and of no other.
check_windows_notes() {
  local windows_listed windows_wanted target preset system
  windows_listed=$(section_table docs/windows.md "# Korvanex on Windows" | while IFS= read -r line; do
    cell "$line" 3
  done | LC_ALL=C sort)
  windows_wanted=$(for target in "${targets[@]}"; do
    read -r _ _ preset system <<<"$target"
    [ "$system" != windows ] || echo "$preset, cmake/$preset.cmake"
  done | LC_ALL=C sort)
  [ "$windows_listed" = "$windows_wanted" ] ||
    disagree "docs/windows.md's table of builds gives \"$(tr '\n' ';' <<<"$windows_listed")\", tools/targets.txt \"$(tr '\n' ';' <<<"$windows_wanted")\""
}

# --- The check -----------------------------------------------------------

failures=0
table_targets
check_release_files
check_machine_table
check_archive_lists
check_architecture_list
check_build_table
check_native_packages
check_windows_notes

[ "$failures" -eq 0 ] || exit 1
echo "08-readme-targets: README.md, MAINTAINING.md and docs/windows.md list the ${#targets[@]} targets of tools/targets.txt, their packages and architectures, what each archive holds, and the native suite's packages"
