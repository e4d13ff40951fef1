#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The release is reproducible: tools/release.sh, run in two clean clones of
# the last commit at different paths (the second with another umask and
# time zone), gives byte-identical dist/ trees. Each dist/ passes
# sha256sum -c, names its files after the project version, holds in its
# archives the files the README lists, and its Debian packages pass lintian.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/packages.sh

need_packages git lintian diffutils tar gzip unzip dpkg binutils

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first="$work/a/korvanex"
second="$work/another/place/for/the/korvanex"
git clone -q . "$first"
git clone -q . "$second"

echo "60-release: releasing in $first"
(cd "$first" && tools/release.sh) >"$work/first.out"
echo "60-release: releasing in $second"
(cd "$second" && umask 0077 && TZ=Pacific/Kiritimati tools/release.sh) >"$work/second.out"
cat "$work/first.out"

# Byte for byte the same trees.
if ! diff -r "$first/dist" "$second/dist" >"$work/diff" 2>&1; then
  cat "$work/diff" >&2
  need_packages diffoscope-minimal || true
  if command -v diffoscope >/dev/null; then
    diffoscope --no-progress --exclude-directory-metadata=yes "$first/dist" "$second/dist" 2>&1 | head -n 300 >&2 || true
  fi
  fail "two releases of the same commit differ"
fi

version=$(cat "$first/build/release/VERSION")
dist="$first/dist"
# Each target's archive, and its Debian package where it has one.
mapfile -t rows < <(target_rows)
expected_files=(SHA256SUMS)
for row in "${rows[@]}"; do
  IFS='|' read -r _ platform kind architecture _ <<<"$row"
  expected_files+=("korvanex-$version-$platform.$kind")
  [ "$architecture" = - ] || expected_files+=("korvanex_${version}_${architecture}.deb")
done
[ "$(find "$dist" -type f -printf '%f\n' | LC_ALL=C sort)" = "$(printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort)" ] ||
  fail "dist/ does not hold exactly: ${expected_files[*]}"

# One line of output for each file made, and every file but SHA256SUMS in it.
[ "$(wc -l <"$work/first.out")" -eq "$(find "$dist" -type f | wc -l)" ] ||
  fail "tools/release.sh did not print one line per file in dist/"
for file in "$dist"/*; do
  name=${file##*/}
  grep -q "^dist/$name " "$work/first.out" || fail "tools/release.sh did not report $name"
  [ "$name" = SHA256SUMS ] || grep -q "  $name\$" "$dist/SHA256SUMS" ||
    fail "SHA256SUMS does not list $name"
  case "$name" in
    SHA256SUMS | korvanex-"$version"-* | korvanex_"$version"_*.deb) ;;
    *) fail "dist/$name is not named after version $version" ;;
  esac
done
(cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"

# The archives hold what the README says, in the folder korvanex-<version>/;
# each archived program is for the machine of its row in tools/targets.txt
# and is the one its package installs.
folder="korvanex-$version"
expected_tar=$(printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" \
  "$folder/README.md" "$folder/korvanex" "$folder/korvanex.1")
expected_zip=$(printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" \
  "$folder/README.md" "$folder/docs/" "$folder/docs/windows.md" "$folder/korvanex.exe")
for row in "${rows[@]}"; do
  IFS='|' read -r _ platform kind architecture _ _ _ machine <<<"$row"
  archive="$dist/$folder-$platform.$kind"
  case "$kind" in
    tar.gz)
      [ "$(tar -tzf "$archive")" = "$expected_tar" ] ||
        fail "${archive##*/} does not hold exactly: $expected_tar"
      tar -xzOf "$archive" "$folder/korvanex" >"$work/program"
      found=$(readelf -h "$work/program" | sed -n 's/^ *Machine: *//p')
      ;;
    zip)
      [ "$(zipinfo -1 "$archive")" = "$expected_zip" ] ||
        fail "${archive##*/} does not hold exactly: $expected_zip"
      unzip -p "$archive" "$folder/korvanex.exe" >"$work/program"
      found=$(objdump -f "$work/program" | sed -n 's/.*file format //p')
      ;;
    *) fail "tools/targets.txt gives $platform the unknown archive kind $kind" ;;
  esac
  [ "$found" = "${machine%%/*}" ] ||
    fail "the program of ${archive##*/} is for ${found}, not ${machine%%/*}"
  [ "$architecture" != - ] || continue
  deb="$dist/korvanex_${version}_${architecture}.deb"
  cmp <(tar -xzOf "$archive" "$folder/korvanex") \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/korvanex) ||
    fail "the korvanex of ${archive##*/} differs from the one of ${deb##*/}"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "${deb##*/} has another Architecture"
done

for deb in "$dist"/*.deb; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "${deb##*/} is not version $version"
  lintian --fail-on error,warning --display-info "$deb" || fail "lintian rejects ${deb##*/}"
done

echo "60-release: two releases in two clones are the same bytes, and they check out"
