#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes a release of the checked-out commit into dist/: for every target in
# tools/targets.txt an archive of the program and its documents, the Debian
# package where the target has a Debian architecture, and SHA256SUMS over
# all of them; one line per file made. Every file carries SOURCE_DATE_EPOCH
# (the last commit's time unless set) as its time, so two runs on the same
# commit give the same bytes wherever the checkout lies.
#
# The package's maintainer is DEBFULLNAME and DEBEMAIL when both are set,
# else the author of the last commit. Build logs go to build/release-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/packages.sh
source tools/archive.sh

logs="$root/build/release-logs"

# Runs the command after $1 with its output going to the log $1; when it
# fails, the log's end is shown.
logged() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "$* failed; the whole log is $log"
  fi
}

# Every toolchain package the table of targets names.
toolchain_packages() {
  local packages
  while IFS='|' read -r _ _ _ _ packages _; do
    tr ' ' '\n' <<<"$packages"
  done < <(target_rows) | sort -u
}

# Builds the preset $1 from a fresh configuration, so that nothing cached by
# earlier builds in this checkout changes what is released. The tests some
# presets build are left out: the program is the same without them.
build_preset() {
  local preset=$1 log="$logs/$1.log"
  : >"$log"
  logged "$log" cmake --preset "$preset" --fresh -DBUILD_TESTING=OFF
  logged "$log" cmake --build --preset "$preset"
}

# The files of the archive for the platform $2 built in $1: "source name"
# pairs, the name inside the archive's folder.
archive_files() {
  local build=$1 platform=$2
  case "$platform" in
    windows-*)
      echo "$build/korvanex.exe korvanex.exe"
      echo "$root/docs/windows.md docs/windows.md"
      ;;
    *)
      echo "$build/korvanex korvanex"
      echo "$build/man/korvanex.1 korvanex.1"
      ;;
  esac
  echo "$root/README.md README.md"
  echo "$root/LICENSE LICENSE"
  echo "$root/CHANGELOG.md CHANGELOG.md"
}

# Makes dist/korvanex-<version>-<platform>.<kind> from the build in $1, all
# its files in the folder korvanex-<version>/.
make_archive() {
  local build=$1 platform=$2 kind=$3
  local folder="korvanex-$version" stage source name
  stage=$(mktemp -d)
  while read -r source name; do
    [ -f "$source" ] || fail "$source is missing"
    install -D -m 0644 "$source" "$stage/$folder/$name"
    [ ! -x "$source" ] || chmod 0755 "$stage/$folder/$name"
  done < <(archive_files "$build" "$platform")
  local archive="$root/dist/$folder-$platform.$kind"
  case "$kind" in
    tar.gz) reproducible_tar "$stage" "$folder" "$archive" ;;
    zip) reproducible_zip "$stage" "$folder" "$archive" ;;
    *) fail "unknown archive kind $kind" ;;
  esac
  rm -rf "$stage"
  made "$archive"
}

# Prints one line for the file $1 made in dist/.
made() {
  printf '%-44s %9d bytes\n' "dist/${1##*/}" "$(stat -c %s "$1")"
}

# Builds the target of one table row and makes its archive and package.
release_target() {
  local preset=$1 platform=$2 kind=$3 architecture=$4
  local build="$root/build/$preset"
  build_preset "$preset"
  [ -n "$version" ] || version=$(cat "$build/VERSION")
  [ "$(cat "$build/VERSION")" = "$version" ] || fail "preset $preset builds another version"
  make_archive "$build" "$platform" "$kind"
  if [ "$architecture" != - ]; then
    logged "$logs/$preset.log" tools/deb.sh "$build" "$architecture" "$root/dist"
    made "$root/dist/korvanex_${version}_${architecture}.deb"
  fi
}

# Writes dist/SHA256SUMS over every other file in dist/, for sha256sum -c.
write_checksums() {
  (cd dist && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum --) >dist/SHA256SUMS
  normalise_tree dist
  made dist/SHA256SUMS
}

# --- The release ---------------------------------------------------------

# shellcheck disable=SC2046 # one package name a line
need_packages cmake make git tar gzip zip dpkg coreutils findutils $(toolchain_packages)
set_source_date_epoch "$root"
default_maintainer
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "release.sh: the work tree differs from the last commit; this release is not that commit's" >&2

rm -rf dist "$logs"
mkdir -p dist "$logs"
version=""
mapfile -t rows < <(target_rows)
for row in "${rows[@]}"; do
  IFS='|' read -r preset platform kind architecture _ <<<"$row"
  release_target "$preset" "$platform" "$kind" "$architecture"
done
write_checksums
