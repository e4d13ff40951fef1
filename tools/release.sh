#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes a release of the checked-out commit into dist/: for every target in
# tools/targets.txt an archive of the program and its documents, the Debian
# package where the target has a Debian architecture, the build record
# korvanex-<version>.buildinfo (the commit, the time and the Debian
# packages the bytes come from), and SHA256SUMS over all of them; one line
# per file made. With a signing key (KORVANEX_SIGNING_KEY, or gpg's default
# secret key) it signs SHA256SUMS into SHA256SUMS.asc; without one it says
# in one line that the release is unsigned. Every file carries
# SOURCE_DATE_EPOCH (the last commit's time unless set) as its time, so two
# runs on the same commit with the same packages give the same bytes
# wherever the checkout lies; the signature alone holds the time of signing.
#
# The package's maintainer is DEBFULLNAME and DEBEMAIL when both are set,
# else the author of the last commit. Build logs go to build/release-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/helpers.sh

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
  local row
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  while IFS= read -r row; do
    read_target "$row"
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

# The files of the archive of the target built in $1, whose system is $2:
# "source name" pairs, the name inside the archive's folder. Beside the
# program, a Linux archive holds the manual page, a Windows one the Windows
# notes. A DOS archive holds 8.3 names only, the program and its licence.
archive_files() {
  local build=$1 system=$2 program format
  describe_system "$system"
  echo "$build/$program $program"
  if [ "$system" = dos ]; then
    echo "$root/LICENSE LICENSE.TXT"
    return 0
  fi
  case "$system" in
    linux) echo "$build/man/korvanex.1 korvanex.1" ;;
    windows) echo "$root/docs/windows.md docs/windows.md" ;;
    *) fail "tools/release.sh does not know what an archive for $system holds" ;;
  esac
  echo "$root/README.md README.md"
  echo "$root/LICENSE LICENSE"
  echo "$root/CHANGELOG.md CHANGELOG.md"
}

# Makes dist/korvanex-<version>-<platform>.<kind> from the build in $1 for
# the system $4, all its files in the folder korvanex-<version>/; for DOS,
# which knows no such name, at the top of the archive, to be unpacked into
# the board's directory.
make_archive() {
  local build=$1 platform=$2 kind=$3 system=$4
  local folder="korvanex-$version" stage source name
  stage=$(mktemp -d)
  if [ "$system" = dos ]; then
    while read -r source name; do
      [ -f "$source" ] || fail "$source is missing"
      install -D -m 0644 "$source" "$stage/$name"
    done < <(archive_files "$build" "$system")
    reproducible_flat_zip "$stage" "$root/dist/$folder-$platform.$kind"
    rm -rf "$stage"
    made "$root/dist/$folder-$platform.$kind"
    return 0
  fi
  while read -r source name; do
    [ -f "$source" ] || fail "$source is missing"
    install -D -m 0644 "$source" "$stage/$folder/$name"
    [ ! -x "$source" ] || chmod 0755 "$stage/$folder/$name"
  done < <(archive_files "$build" "$system")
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

# Builds the target of the table row $1 and makes its archive and package.
release_target() {
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  read_target "$1"
  local build="$root/build/$preset"
  build_preset "$preset"
  [ -n "$version" ] || version=$(cat "$build/VERSION")
  [ "$(cat "$build/VERSION")" = "$version" ] || fail "preset $preset builds another version"
  make_archive "$build" "$archive" "$kind" "$system"
  if [ "$debian" != - ]; then
    logged "$logs/$preset.log" tools/deb.sh "$build" "$debian" "$root/dist"
    made "$root/dist/korvanex_${version}_${debian}.deb"
  fi
}

# Writes dist/SHA256SUMS over every other file in dist/, for sha256sum -c.
write_checksums() {
  (cd dist && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum --) >dist/SHA256SUMS
  normalise_tree dist
  made dist/SHA256SUMS
}

# The Debian packages the release's bytes come from, as installed here: the
# packages named on the command line and everything they depend on,
# alternatives and virtual packages resolved to what is installed, one
# "name (= version)" a line, sorted. Packages of foreign architectures
# (Wine's i386 ones) build nothing and are left out
# (tools/build-record-packages.awk).
installed_closure() {
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Architecture}\t${Version}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    LC_ALL=C awk -F '\t' -v roots="$*" -v native="$(dpkg --print-architecture)" \
      -f "$root/tools/build-record-packages.awk" | LC_ALL=C sort
}

# Writes dist/korvanex-<version>.buildinfo, the record of what this release
# was built from, in the form of Debian's .buildinfo files: the commit, the
# time every file carries, the maintainer of the packages and the exact
# version of every Debian package whose programs or libraries made a byte
# of it (compilers, binutils, C and C++ libraries, MinGW-w64, CMake, gzip,
# zip, tar, dpkg with its xz library, and what they depend on).
write_build_record() {
  local record="dist/korvanex-$version.buildinfo" commit packages
  commit=$(git rev-parse HEAD)
  [ -z "$(git status --porcelain --untracked-files=no)" ] || commit="$commit (with changes in the work tree)"
  # shellcheck disable=SC2046 # one package name a line
  packages=$(installed_closure "${release_tools[@]}" $(toolchain_packages)) ||
    fail "cannot list the installed versions of the release's packages"
  {
    echo "Format: 1.0"
    echo "Source: korvanex"
    echo "Version: $version"
    echo "Commit: $commit"
    echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
    echo "Maintainer: $DEBFULLNAME <$DEBEMAIL>"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Build-Command: tools/release.sh"
    echo "Installed-Build-Depends:"
    sed -e 's/^/ /' -e '$!s/$/,/' <<<"$packages"
  } >"$record"
  made "$record"
}

# Signs dist/SHA256SUMS into dist/SHA256SUMS.asc, a detached ASCII-armoured
# OpenPGP signature, with the key KORVANEX_SIGNING_KEY names or else gpg's
# default secret key; with neither, says in one line that the release is
# unsigned.
sign_checksums() {
  local key=${KORVANEX_SIGNING_KEY:-} secret_keys="" signer=()
  if [ -n "$key" ]; then
    need_packages gnupg
    signer=(--local-user "$key")
  else
    if command -v gpg >/dev/null && [ -d "${GNUPGHOME:-$HOME/.gnupg}" ]; then
      secret_keys=$(gpg --batch --list-secret-keys --with-colons 2>/dev/null || true)
    fi
    if ! grep -q '^sec:' <<<"$secret_keys"; then
      echo "release.sh: no signing key (KORVANEX_SIGNING_KEY, or a secret key of gpg's); the release is unsigned" >&2
      return 0
    fi
  fi
  gpg --batch --yes --armor --detach-sign "${signer[@]}" \
    --output dist/SHA256SUMS.asc dist/SHA256SUMS ||
    fail "gpg cannot sign dist/SHA256SUMS${key:+ with the key $key}"
  normalise_tree dist
  made dist/SHA256SUMS.asc
}

# --- The release ---------------------------------------------------------

# What every release runs besides the toolchains.
release_tools=(cmake make git tar gzip zip dpkg coreutils findutils)
# shellcheck disable=SC2046 # one package name a line
need_packages "${release_tools[@]}" $(toolchain_packages)
set_source_date_epoch "$root"
default_maintainer
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "release.sh: the work tree differs from the last commit; this release is not that commit's" >&2

rm -rf dist "$logs"
mkdir -p dist "$logs"
version=""
mapfile -t rows < <(target_rows)
for row in "${rows[@]}"; do
  release_target "$row"
done
write_build_record
write_checksums
sign_checksums
