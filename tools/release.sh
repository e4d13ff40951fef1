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
# "how source name" lines (archive_file), the name inside the archive (in
# its folder, or at its top for a flat layout), how "copy" for the file as
# it is, "dos-text" for a text made a DOS one (dos_text), "file-id" for
# the description a BBS reads (file_id_diz) or "manual-text" for the
# manual page as a Windows text (manual_text). Beside the program and the
# examples of its system (system_examples), a Linux archive holds the
# manual page and its examples in examples/, a Windows one the Windows
# notes, the manual page as text and its batch file beside the program, and
# both the README, the licence and the changelog; a DOS one holds the DOS
# notes as README.TXT, the licence as LICENSE.TXT, its description as
# FILE_ID.DIZ, DOS texts with 8.3 names, and its batch file. The names are
# archive_contents of tools/helpers.sh, which .ci/checks/60-release.sh
# finds in every archive made.
archive_files() {
  local build=$1 system=$2 program format layout example
  describe_system "$system"
  archive_file copy "$build/$program" "$program"
  case "$system" in
    linux)
      archive_file copy "$build/man/korvanex.1" korvanex.1
      while IFS= read -r example; do
        archive_file copy "$example" "examples/${example##*/}"
      done < <(system_examples linux)
      ;;
    windows)
      archive_file copy "$root/docs/windows.md" docs/windows.md
      archive_file manual-text "$root/docs/korvanex.1" docs/korvanex.txt
      while IFS= read -r example; do
        archive_file copy "$example" "${example##*/}"
      done < <(system_examples windows)
      ;;
    dos)
      archive_file dos-text "$root/docs/dos.txt" README.TXT
      archive_file dos-text "$root/LICENSE" LICENSE.TXT
      archive_file file-id "$root/docs/file_id.diz" FILE_ID.DIZ
      while IFS= read -r example; do
        archive_file copy "$example" "${example##*/}"
      done < <(system_examples dos)
      return 0
      ;;
    *) fail "tools/release.sh does not know what an archive for $system holds" ;;
  esac
  archive_file copy "$root/README.md" README.md
  archive_file copy "$root/LICENSE" LICENSE
  archive_file copy "$root/CHANGELOG.md" CHANGELOG.md
}

# Prints one line of archive_files: its arguments split by tabs, so that a
# checkout's path may hold blanks.
archive_file() {
  printf '%s\t%s\t%s\n' "$@"
}

# The widest line of a DOS text: TYPE and EDIT show 80 columns, and a line
# of 80 wraps on some screens, so two are left free.
dos_text_columns=78

# Writes the UTF-8 text $1 as the DOS text $2, which a sysop reads with
# TYPE or EDIT: CP437, with CR LF line ends. Fails, naming the line of $1
# (or of $4, the file $1 was made from), on a character CP437 lacks, a
# control character (a tab, a CR already there, ...) or a line wider than
# $3 columns, $dos_text_columns unless given.
dos_text() {
  local from=$1 to=$2 columns=${3:-$dos_text_columns} name=${4:-$1} line number=0
  if ! iconv -f UTF-8 -t CP437 "$from" >"$to.cp437" 2>/dev/null; then
    while IFS= read -r line; do
      number=$((number + 1))
      iconv -f UTF-8 -t CP437 <<<"$line" >/dev/null 2>&1 ||
        fail "$name:$number: a character CP437 lacks (or not UTF-8): $line"
    done <"$from"
    fail "iconv cannot convert $name to CP437"
  fi
  number=$(LC_ALL=C awk -v columns="$columns" \
    '/[[:cntrl:]]/ || length > columns { print NR; exit }' "$to.cp437")
  [ -z "$number" ] ||
    fail "$name:$number: a control character or more than $columns columns: $(sed -n "${number}p" "$from")"
  LC_ALL=C sed 's/$/\r/' "$to.cp437" >"$to"
  rm -f "$to.cp437"
}

# FILE_ID.DIZ, the description a BBS's file area takes from an archive on
# upload, holds at most this many lines of at most this many columns.
diz_lines=10
diz_columns=45

# The mark in the description's source that the release fills in with its
# version, so that no version is typed there by hand.
diz_version_mark=@VERSION@

# Writes the UTF-8 text $1 as the FILE_ID.DIZ $2: each $diz_version_mark
# replaced by the release's version, then a DOS text of at most $diz_lines
# lines of at most $diz_columns columns. Fails when $1 has no mark.
file_id_diz() {
  local from=$1 to=$2 lines
  grep -qF "$diz_version_mark" "$from" || fail "$from has no $diz_version_mark for the version"
  sed "s/$diz_version_mark/$version/g" "$from" >"$to.filled"
  lines=$(wc -l <"$to.filled")
  [ "$lines" -le "$diz_lines" ] || fail "$from has $lines lines, more than $diz_lines"
  dos_text "$to.filled" "$to" "$diz_columns" "$from"
  rm -f "$to.filled"
}

# Writes the manual page $1 as the text $2 that a Windows sysop reads in
# Notepad: rendered by mandoc with this release's version, without the
# backspaces of its bold and underlined words, every line ended by CR LF.
manual_text() {
  mandoc -T ascii -I os="Korvanex $version" "$1" >"$2.rendered" ||
    fail "mandoc cannot render $1"
  LC_ALL=C sed -e 's/.\x08//g' -e 's/$/\r/' "$2.rendered" >"$2"
  rm -f "$2.rendered"
}

# Makes dist/korvanex-<version>-<platform>.<kind> from the build in $1 for
# the system $4: all its files in the folder korvanex-<version>/, or at the
# archive's top when the system's layout is flat.
make_archive() {
  local build=$1 platform=$2 kind=$3 system=$4
  local folder="korvanex-$version" top stage how source name program format layout
  describe_system "$system"
  top=$folder
  [ "$layout" != flat ] || top=.
  stage=$(mktemp -d)
  while IFS=$'\t' read -r how source name; do
    [ -f "$source" ] || fail "$source is missing"
    mkdir -p "$(dirname "$stage/$top/$name")"
    case "$how" in
      copy)
        install -m 0644 "$source" "$stage/$top/$name"
        [ ! -x "$source" ] || chmod 0755 "$stage/$top/$name"
        ;;
      dos-text) dos_text "$source" "$stage/$top/$name" ;;
      file-id) file_id_diz "$source" "$stage/$top/$name" ;;
      manual-text) manual_text "$source" "$stage/$top/$name" ;;
      *) fail "archive_files gives $name the unknown way $how" ;;
    esac
  done < <(archive_files "$build" "$system")
  local archive="$root/dist/$folder-$platform.$kind"
  case "$layout $kind" in
    "folder tar.gz") reproducible_tar "$stage" "$folder" "$archive" ;;
    "folder zip") reproducible_zip "$stage" "$folder" "$archive" ;;
    "flat zip") reproducible_flat_zip "$stage" "$archive" ;;
    *) fail "no $layout archive of the kind $kind" ;;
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
# zip, tar, dpkg with its xz library, iconv of libc-bin, mandoc, and what
# they depend on).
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
release_tools=(cmake make git tar gzip zip dpkg coreutils findutils libc-bin mandoc sed)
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
