#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The release is reproducible: tools/release.sh, run in two clean clones of
# the last commit at different paths (the second with another umask and
# time zone), gives byte-identical dist/ trees, their build records
# included. Each dist/ passes sha256sum -c, names its files after the
# project version, holds a build record of the commit and of the packages
# installed here, holds in its archives exactly the files archive_contents
# of tools/helpers.sh names (which the README's lists of what each release
# file holds are checked against), ships only hardened programs
# (tools/check-hardening.sh), and its Debian packages pass lintian. The
# archives carry the examples of their system byte for byte, and the
# Windows ones the manual page as a CR LF text that mandoc renders.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# What the functions share, set by the steps at the bottom: work, the
# scratch directory; signing_home and keyless_home, the check's own gpg
# homes (one with a throwaway signing key, one with no key at all);
# signing_key, that key's fingerprint; first and second, the two clones;
# version, dist (the first clone's dist/), folder (the archives' folder)
# and rows, the rows of tools/targets.txt.

# Makes the scratch directory and the two gpg homes in it, all removed
# when the check ends.
make_scratch() {
  work=$(mktemp -d)
  signing_home="$work/gnupg-signing"
  keyless_home="$work/gnupg-keyless"
  mkdir -m 0700 "$signing_home" "$keyless_home"
  trap 'stop_gpg_agents; rm -rf "$work"' EXIT
}

# Stops the gpg agents the releases and checks started in those homes.
stop_gpg_agents() {
  local home
  for home in "$signing_home" "$keyless_home"; do
    GNUPGHOME="$home" gpgconf --kill all 2>/dev/null || true
  done
}

# Makes a throwaway signing key, without a passphrase, in $signing_home and
# prints its fingerprint.
make_throwaway_key() {
  GNUPGHOME="$signing_home" gpg --batch --quiet --passphrase '' \
    --quick-gen-key "Korvanex release check <release-check@korvanex.invalid>" default default never 2>/dev/null ||
    fail "gpg cannot make a throwaway key in $signing_home"
  GNUPGHOME="$signing_home" gpg --batch --with-colons --list-secret-keys 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }'
}

# Releases the last commit in two fresh clones: the first signed with the
# throwaway key, the second unsigned, with another umask and time zone.
# Their output goes to $work/first.out and $work/second.out, the second's
# errors to $work/second.err too.
release_twice() {
  first="$work/a/korvanex"
  second="$work/another/place/for/the/korvanex"
  git clone -q . "$first"
  git clone -q . "$second"
  echo "60-release: releasing in $first"
  (cd "$first" && GNUPGHOME="$signing_home" KORVANEX_SIGNING_KEY="$signing_key" tools/release.sh) >"$work/first.out"
  echo "60-release: releasing in $second, unsigned"
  # Its errors are shown once it has ended, so that the file is whole when
  # check_unsigned reads it.
  local status=0
  (cd "$second" && umask 0077 && GNUPGHOME="$keyless_home" TZ=Pacific/Kiritimati \
    env -u KORVANEX_SIGNING_KEY tools/release.sh) >"$work/second.out" 2>"$work/second.err" ||
    status=$?
  cat "$work/second.err" >&2
  [ "$status" -eq 0 ] || fail "tools/release.sh failed in $second with status $status"
  cat "$work/first.out"
}

# The release without a key said that it is unsigned and made no signature.
check_unsigned() {
  grep -q '^release.sh: .*the release is unsigned$' "$work/second.err" ||
    fail "tools/release.sh without a key did not say that the release is unsigned"
  [ ! -e "$second/dist/SHA256SUMS.asc" ] || fail "tools/release.sh without a key made SHA256SUMS.asc"
}

# The two dist/ trees are byte for byte the same, but for the signature,
# which holds the time of signing; where they differ, diff and (if it can
# be installed) diffoscope show how.
check_same_bytes() {
  if ! diff -r -x SHA256SUMS.asc "$first/dist" "$second/dist" >"$work/diff" 2>&1; then
    cat "$work/diff" >&2
    need_packages diffoscope-minimal || true
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --exclude-directory-metadata=yes "$first/dist" "$second/dist" 2>&1 | head -n 300 >&2 || true
    fi
    fail "two releases of the same commit differ"
  fi
}

# dist/ holds exactly the checksums, their signature, the build record and
# each target's archive, and its Debian package where it has one.
check_dist_files() {
  local row expected_files=(SHA256SUMS SHA256SUMS.asc "korvanex-$version.buildinfo")
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  for row in "${rows[@]}"; do
    read_target "$row"
    expected_files+=("korvanex-$version-$archive.$kind")
    [ "$debian" = - ] || expected_files+=("korvanex_${version}_${debian}.deb")
  done
  [ "$(find "$dist" -type f -printf '%f\n' | LC_ALL=C sort)" = "$(printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort)" ] ||
    fail "dist/ does not hold exactly: ${expected_files[*]}"
}

# tools/release.sh printed one line for each file made; SHA256SUMS lists
# every file but itself and its signature, and sha256sum -c passes; every
# file is named after the version.
check_reported_and_summed() {
  local file name
  [ "$(wc -l <"$work/first.out")" -eq "$(find "$dist" -type f | wc -l)" ] ||
    fail "tools/release.sh did not print one line per file in dist/"
  for file in "$dist"/*; do
    name=${file##*/}
    grep -q "^dist/$name " "$work/first.out" || fail "tools/release.sh did not report $name"
    [[ "$name" = SHA256SUMS* ]] || grep -q "  $name\$" "$dist/SHA256SUMS" ||
      fail "SHA256SUMS does not list $name"
    case "$name" in
      SHA256SUMS | SHA256SUMS.asc | korvanex-"$version"-* | korvanex-"$version".buildinfo | korvanex_"$version"_*.deb) ;;
      *) fail "dist/$name is not named after version $version" ;;
    esac
  done
  (cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
}

# The build record of each release, in the clones $1 and $2, is the same,
# names the commit released and its time, and every package it lists is
# installed here at the version it gives.
check_build_record() {
  local record="$1/dist/korvanex-$version.buildinfo" other="$2/dist/korvanex-$version.buildinfo"
  [ -f "$record" ] || fail "${record##*/dist/} is missing"
  cmp "$record" "$other" || fail "the two releases have different build records"
  grep -qx "Commit: $(git -C "$1" rev-parse HEAD)" "$record" || fail "${record##*/} names another commit"
  grep -qx "Source-Date-Epoch: $(git -C "$1" log -1 --format=%ct)" "$record" ||
    fail "${record##*/} gives another Source-Date-Epoch than the commit's time"
  local listed=0 name wanted installed native
  native=$(dpkg --print-architecture)
  while read -r name wanted; do
    installed=$(dpkg-query -W -f='${Architecture} ${Version}\n' "$name" 2>/dev/null |
      awk -v native="$native" '$1 == native || $1 == "all" { print $2 }')
    installed=${installed:-none}
    [ "$installed" = "$wanted" ] || fail "${record##*/} lists $name $wanted, but $installed is installed"
    listed=$((listed + 1))
  done < <(sed -n 's/^ \([^ ]*\) (= \([^)]*\)),\?$/\1 \2/p' "$record")
  for name in libc6-dev libstdc++-12-dev binutils cmake gzip dpkg; do
    grep -q "^ $name (= " "$record" || fail "${record##*/} does not list $name"
  done
  echo "60-release: ${record##*/} names the commit, its time and $listed installed packages"
}

# Verifies the release in $1 as the README tells: the signature of
# SHA256SUMS with the release key, then every file against SHA256SUMS.
verify_release() {
  local status
  status=$(GNUPGHOME="$signing_home" gpg --batch --status-fd 1 \
    --verify "$1/SHA256SUMS.asc" "$1/SHA256SUMS" 2>/dev/null) || return 1
  grep -q "^\[GNUPG:\] VALIDSIG $signing_key " <<<"$status" &&
    (cd "$1" && sha256sum --strict --quiet -c SHA256SUMS >/dev/null 2>&1)
}

# Changes the byte at offset $2 of the file $1: a "0" into "1", anything
# else into "0", so a hexadecimal or base64 digit stays one.
change_byte() {
  local old new=0
  old=$(dd if="$1" bs=1 skip="$2" count=1 status=none)
  [ "$old" != 0 ] || new=1
  printf '%s' "$new" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The signed release verifies, and a changed file, a changed SHA256SUMS or
# a changed signature each makes the verification fail.
check_signature() {
  local tampered="$work/tampered" change file offset
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  read_target "${rows[0]}"
  archive="$folder-$archive.$kind"
  verify_release "$dist" || fail "SHA256SUMS.asc does not verify with the key $signing_key"
  # The file to change and where: a byte inside the archive, the first
  # digit of the first checksum, a digit inside the signature's first
  # line of base64 (after the armour's header line and the empty line).
  for change in "$archive 100" "SHA256SUMS 0" "SHA256SUMS.asc $(($(head -n 2 "$dist/SHA256SUMS.asc" | wc -c) + 10))"; do
    read -r file offset <<<"$change"
    rm -rf "$tampered"
    cp -a "$dist" "$tampered"
    change_byte "$tampered/$file" "$offset"
    ! diff -rq "$dist" "$tampered" >/dev/null || fail "changing byte $offset of $file changed nothing"
    ! verify_release "$tampered" || fail "the release still verifies with byte $offset of $file changed"
  done
  echo "60-release: SHA256SUMS.asc verifies, and fails for a changed file, checksum or signature"
}

# Every shipped program carries the protections it is built with.
check_hardening() {
  tools/check-hardening.sh "$dist" || fail "a shipped program lacks a protection"
}

# Every example of the system $4 in the archive $1 of the kind $2, under
# the folder $3 (with its "/", or empty), is its file of docs/examples/
# byte for byte: the Windows and DOS batch files with their CR LF.
check_examples() {
  local file=$1 kind=$2 top=$3 system=$4 example place=""
  [ "$system" != linux ] || place=examples/
  while IFS= read -r example; do
    cmp <(archive_member "$file" "$kind" "$top$place${example##*/}") "$example" ||
      fail "$top$place${example##*/} of ${file##*/} is not docs/examples/${example#*/docs/examples/}"
  done < <(system_examples "$system")
}

# The manual page of the Windows archive $1 of the kind $2, which a
# Windows sysop reads in Notepad, is a text of DOS's form (check_dos_text):
# every line ended by CR LF, no other control byte (the backspaces of bold
# and underlined words among them), of any width, as Notepad wraps it; and
# read with LF line ends it is what mandoc renders of docs/korvanex.1 for
# the release's version, which its footer names.
check_windows_manual() {
  local file=$1 kind=$2 rendered="$work/korvanex.rendered"
  mandoc -T ascii -I os="Korvanex $version" "$first/docs/korvanex.1" | LC_ALL=C sed 's/.\x08//g' >"$rendered"
  tail -n 1 "$rendered" | grep -q "^Korvanex $version " || fail "the rendered manual page's footer lacks Korvanex $version"
  check_dos_text "$file" "$kind" "$folder/docs/korvanex.txt" "$rendered" 0
}

# The names inside the archive $1 of the kind $2, one a line.
archive_listing() {
  case "$2" in
    tar.gz) tar -tzf "$1" ;;
    zip) zipinfo -1 "$1" ;;
    *) fail "tools/targets.txt gives ${1##*/} the unknown archive kind $2" ;;
  esac
}

# Writes the member $3 of the archive $1 of the kind $2 to standard output.
archive_member() {
  case "$2" in
    tar.gz) tar -xzOf "$1" "$3" ;;
    zip) unzip -p "$1" "$3" ;;
  esac
}

# The archive of the table row $1 holds exactly what archive_contents
# (tools/helpers.sh) says of the system of its row, in the folder
# korvanex-<version>/ (at its top for a flat layout); its program is for
# the machine of its row and is the one its package installs. A DOS archive's texts
# are DOS texts of their sources, and its program runs under the row's
# emulator.
check_archive() {
  local file expected found deb program format layout top
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  read_target "$1"
  describe_system "$system"
  file="$dist/$folder-$archive.$kind"
  top="$folder/"
  [ "$layout" != flat ] || top=""
  expected=$(archive_contents "$system" "$folder")
  [ "$(archive_listing "$file" "$kind")" = "$expected" ] ||
    fail "${file##*/} does not hold exactly: $expected"
  archive_member "$file" "$kind" "$top$program" >"$work/program"
  case "$format" in
    elf) found=$(readelf -h "$work/program" | sed -n 's/^ *Machine: *//p') ;;
    pe) found=$(objdump -f "$work/program" | sed -n 's/.*file format //p') ;;
    # Debian's objdump does not know an MZ program; file does.
    mz) found=$(file -b "$work/program") ;;
  esac
  split_machine
  [ "$found" = "$machine_format" ] ||
    fail "the program of ${file##*/} is for ${found}, not ${machine_format}"
  check_examples "$file" "$kind" "$top" "$system"
  [ "$system" != windows ] || check_windows_manual "$file" "$kind"
  if [ "$system" = dos ]; then
    check_dos_text "$file" "$kind" README.TXT "$first/docs/dos.txt"
    check_dos_text "$file" "$kind" LICENSE.TXT "$first/LICENSE"
    check_file_id "$file" "$kind"
    # shellcheck disable=SC2086 # a list of package names
    need_packages $emulated
    local runner
    while IFS= read -r runner; do
      runner_available "$runner" "the run of ${file##*/}'s program under ${runner}" || continue
      check_dos_run "$work/program" "$runner"
    done < <(target_emulators)
  fi
  [ "$debian" != - ] || return 0
  deb="$dist/korvanex_${version}_${debian}.deb"
  cmp <(archive_member "$file" "$kind" "$top$program") \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/bin/$program") ||
    fail "the $program of ${file##*/} differs from the one of ${deb##*/}"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$debian" ] || fail "${deb##*/} has another Architecture"
}

# The member $3 of the archive $1 of the kind $2 is the UTF-8 text $4 as
# DOS's TYPE and EDIT read it: CP437, every line ended by CR LF, no other
# control byte (0x00 to 0x1F, 0x7F), none wider than $5 columns, 78 unless
# given (0: no bound). The text is left in $work/<member's name>.dos.
check_dos_text() {
  local file=$1 kind=$2 member=$3 source=$4 columns=${5:-78} text="$work/${3##*/}.dos"
  archive_member "$file" "$kind" "$member" >"$text"
  [ -s "$text" ] || fail "$member of ${file##*/} is empty"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
    fail "$member of ${file##*/} does not end with CR LF"
  LC_ALL=C awk -v name="$member" -v columns="$columns" '!/\r$/ { print name ":" NR ": no CR LF"; bad = 1 }
    { sub(/\r$/, "") } /\r/ { print name ":" NR ": a CR inside"; bad = 1 }
    columns > 0 && length > columns { print name ":" NR ": more than " columns " columns"; bad = 1 }
    END { exit bad }' "$text" >&2 ||
    fail "$member of ${file##*/} is no DOS text"
  [ "$(LC_ALL=C tr -d '\r\n\040-\176\200-\377' <"$text" | wc -c)" -eq 0 ] ||
    fail "$member of ${file##*/} holds a control byte other than CR and LF"
  cmp <(iconv -f CP437 -t UTF-8 "$text" | sed 's/\r$//') "$source" ||
    fail "$member of ${file##*/}, read as CP437, is not ${source##*/}"
}

# The FILE_ID.DIZ of the DOS archive $1 of the kind $2, the description a
# BBS's file area takes from it on upload: a DOS text of at most 10 lines
# of at most 45 columns, whose every version is the release's, and which is
# docs/file_id.diz with its @VERSION@ filled in with that version, the
# source itself typing no version.
check_file_id() {
  local file=$1 kind=$2 source="$first/docs/file_id.diz" filled="$work/file_id.diz" versions lines
  grep -qF @VERSION@ "$source" || fail "docs/file_id.diz has no @VERSION@ for the release's version"
  ! grep -Eq '[0-9]+\.[0-9]+\.[0-9]+' "$source" || fail "docs/file_id.diz types a version by hand"
  versions=$(archive_member "$file" "$kind" FILE_ID.DIZ | { LC_ALL=C grep -aEo '[0-9]+\.[0-9]+\.[0-9]+' || true; } | sort -u)
  [ "$versions" = "$version" ] ||
    fail "FILE_ID.DIZ of ${file##*/} gives the versions \"${versions//$'\n'/ }\", not $version alone"
  sed "s/@VERSION@/$version/g" "$source" >"$filled"
  check_dos_text "$file" "$kind" FILE_ID.DIZ "$filled" 45
  lines=$(wc -l <"$work/FILE_ID.DIZ.dos")
  [ "$lines" -le 10 ] || fail "FILE_ID.DIZ of ${file##*/} has $lines lines, more than 10"
  echo "60-release: FILE_ID.DIZ of ${file##*/} is $lines DOS lines of at most 45 columns, for version $version"
}

# The DOS program $1 runs once under the emulator $2 (a command of the
# emulator column, a script of this checkout by its path, beside which
# FreeDOS's files lie; the released checkout is a clone of its commit) as a
# board's run does: in a fresh directory, which DOS sees as drive C:, on
# the example KORVANEX.CFG, with NUL as its input, it ends with ERRORLEVEL
# 0, prints the panel and writes both bulletins, which with the golden
# stamp in place of their own are the golden bulletins.
check_dos_run() {
  local program=$1 where="$work/dos-run" status=0 bulletin extension golden golden_stamp stamped
  local -a runner
  read -ra runner <<<"$2"
  golden_stamp=$(sed -n 's/^golden\.stamp //p' "$first/tests/golden/layout.txt")
  [ -n "$golden_stamp" ] || fail "tests/golden/layout.txt gives no golden.stamp"
  rm -rf "$where"
  mkdir "$where"
  example_config "$where"
  (cd "$where" && "${runner[@]}" "$program" </dev/null >"$work/dos-run.out") || status=$?
  [ "$status" -eq 0 ] || fail "KORVANEX.EXE under $2 ended with ERRORLEVEL $status"
  [ -s "$work/dos-run.out" ] || fail "KORVANEX.EXE under $2 printed no credits panel"
  for bulletin in NEWS.ANS NEWS.ASC; do
    extension=${bulletin##*.}
    golden="$first/tests/golden/news.${extension,,}"
    [ -s "$where/$bulletin" ] || fail "KORVANEX.EXE under $2 did not write $bulletin"
    stamped=$(LC_ALL=C grep -aEo "$stamp_pattern" "$where/$bulletin" | head -n 1)
    [ -n "$stamped" ] || fail "$bulletin from KORVANEX.EXE lacks the stamp"
    cmp <(LC_ALL=C sed "s/$stamped/$golden_stamp/" "$where/$bulletin") "$golden" ||
      fail "$bulletin from KORVANEX.EXE, with the golden stamp in place of \"$stamped\", is not ${golden##*/}"
  done
  echo "60-release: KORVANEX.EXE under $2 ended with ERRORLEVEL 0 and wrote the golden bulletins, stamped $stamped"
}

# Every Debian package is of the version released and passes lintian.
check_packages() {
  local deb
  for deb in "$dist"/*.deb; do
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "${deb##*/} is not version $version"
    lintian --fail-on error,warning --display-info "$deb" || fail "lintian rejects ${deb##*/}"
  done
}

# --- The check -----------------------------------------------------------

need_packages git lintian diffutils tar gzip unzip dpkg binutils gnupg file mandoc
make_scratch
signing_key=$(make_throwaway_key)
[ -n "$signing_key" ] || fail "the throwaway key in $signing_home has no fingerprint"
release_twice
check_unsigned
check_same_bytes

version=$(cat "$first/build/release/VERSION")
dist="$first/dist"
folder="korvanex-$version"
mapfile -t rows < <(target_rows)
check_dist_files
check_reported_and_summed
check_build_record "$first" "$second"
check_signature
check_hardening
for row in "${rows[@]}"; do
  check_archive "$row"
done
check_packages

echo "60-release: two releases in two clones are the same bytes, and they check out"
