#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The release is reproducible: tools/release.sh, run in two clean clones of
# the last commit at different paths (the second with another umask and
# time zone), gives byte-identical dist/ trees, their build records
# included. Each dist/ passes sha256sum -c, names its files after the
# project version, holds a build record of the commit and of the packages
# installed here, holds in its archives the files the README lists, ships
# only hardened programs (tools/check-hardening.sh), and its Debian
# packages pass lintian.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages git lintian diffutils tar gzip unzip dpkg binutils gnupg

work=$(mktemp -d)
# The release check's own gpg homes: one with a throwaway signing key, one
# with no key at all.
signing_home="$work/gnupg-signing"
keyless_home="$work/gnupg-keyless"
mkdir -m 0700 "$signing_home" "$keyless_home"

# Stops the gpg agents the releases and checks started in those homes.
stop_gpg_agents() {
  local home
  for home in "$signing_home" "$keyless_home"; do
    GNUPGHOME="$home" gpgconf --kill all 2>/dev/null || true
  done
}
trap 'stop_gpg_agents; rm -rf "$work"' EXIT

# Makes a throwaway signing key, without a passphrase, in $signing_home and
# prints its fingerprint.
make_throwaway_key() {
  GNUPGHOME="$signing_home" gpg --batch --quiet --passphrase '' \
    --quick-gen-key "Korvanex release check <release-check@korvanex.invalid>" default default never 2>/dev/null ||
    fail "gpg cannot make a throwaway key in $signing_home"
  GNUPGHOME="$signing_home" gpg --batch --with-colons --list-secret-keys 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }'
}
signing_key=$(make_throwaway_key)
[ -n "$signing_key" ] || fail "the throwaway key in $signing_home has no fingerprint"
first="$work/a/korvanex"
second="$work/another/place/for/the/korvanex"
git clone -q . "$first"
git clone -q . "$second"

echo "60-release: releasing in $first"
(cd "$first" && GNUPGHOME="$signing_home" KORVANEX_SIGNING_KEY="$signing_key" tools/release.sh) >"$work/first.out"
echo "60-release: releasing in $second, unsigned"
(cd "$second" && umask 0077 && GNUPGHOME="$keyless_home" TZ=Pacific/Kiritimati \
  env -u KORVANEX_SIGNING_KEY tools/release.sh) >"$work/second.out" 2> >(tee "$work/second.err" >&2)
cat "$work/first.out"
grep -q '^release.sh: .*the release is unsigned$' "$work/second.err" ||
  fail "tools/release.sh without a key did not say that the release is unsigned"
[ ! -e "$second/dist/SHA256SUMS.asc" ] || fail "tools/release.sh without a key made SHA256SUMS.asc"

# Byte for byte the same trees, but for the signature, which holds the time
# of signing.
if ! diff -r -x SHA256SUMS.asc "$first/dist" "$second/dist" >"$work/diff" 2>&1; then
  cat "$work/diff" >&2
  need_packages diffoscope-minimal || true
  if command -v diffoscope >/dev/null; then
    diffoscope --no-progress --exclude-directory-metadata=yes "$first/dist" "$second/dist" 2>&1 | head -n 300 >&2 || true
  fi
  fail "two releases of the same commit differ"
fi

version=$(cat "$first/build/release/VERSION")
dist="$first/dist"

# The build record of each release is the same, names the commit released
# and its time, and every package it lists is installed here at the version
# it gives.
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
# Each target's archive, and its Debian package where it has one.
mapfile -t rows < <(target_rows)
expected_files=(SHA256SUMS SHA256SUMS.asc "korvanex-$version.buildinfo")
for row in "${rows[@]}"; do
  read_target "$row"
  expected_files+=("korvanex-$version-$archive.$kind")
  [ "$debian" = - ] || expected_files+=("korvanex_${version}_${debian}.deb")
done
[ "$(find "$dist" -type f -printf '%f\n' | LC_ALL=C sort)" = "$(printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort)" ] ||
  fail "dist/ does not hold exactly: ${expected_files[*]}"

# One line of output for each file made, and every file but SHA256SUMS in it.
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
check_build_record "$first" "$second"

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
  local tampered="$work/tampered" archive change file offset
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

folder="korvanex-$version"
check_signature

# Every shipped program carries the protections it is built with.
tools/check-hardening.sh "$dist" || fail "a shipped program lacks a protection"

# The archives hold what the README says, in the folder korvanex-<version>/,
# for the system of their row in tools/targets.txt; each archived program is
# for the machine of its row and is the one its package installs.
expected_linux=$(printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" \
  "$folder/README.md" "$folder/korvanex" "$folder/korvanex.1")
expected_windows=$(printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" \
  "$folder/README.md" "$folder/docs/" "$folder/docs/windows.md" "$folder/korvanex.exe")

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

for row in "${rows[@]}"; do
  read_target "$row"
  describe_system "$system"
  file="$dist/$folder-$archive.$kind"
  expected_name="expected_$system"
  [ -n "${!expected_name:-}" ] || fail "60-release.sh does not know what an archive for $system holds"
  [ "$(archive_listing "$file" "$kind")" = "${!expected_name}" ] ||
    fail "${file##*/} does not hold exactly: ${!expected_name}"
  archive_member "$file" "$kind" "$folder/$program" >"$work/program"
  case "$format" in
    elf) found=$(readelf -h "$work/program" | sed -n 's/^ *Machine: *//p') ;;
    pe) found=$(objdump -f "$work/program" | sed -n 's/.*file format //p') ;;
  esac
  [ "$found" = "${machine%%/*}" ] ||
    fail "the program of ${file##*/} is for ${found}, not ${machine%%/*}"
  [ "$debian" != - ] || continue
  deb="$dist/korvanex_${version}_${debian}.deb"
  cmp <(archive_member "$file" "$kind" "$folder/$program") \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/bin/$program") ||
    fail "the $program of ${file##*/} differs from the one of ${deb##*/}"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$debian" ] || fail "${deb##*/} has another Architecture"
done

for deb in "$dist"/*.deb; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "${deb##*/} is not version $version"
  lintian --fail-on error,warning --display-info "$deb" || fail "lintian rejects ${deb##*/}"
done

echo "60-release: two releases in two clones are the same bytes, and they check out"
