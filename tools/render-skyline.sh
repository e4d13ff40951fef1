#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Regenerates the pictures of the skyline shown in the README from the
# program's own output: builds the release korvanex, runs it once in a
# scratch directory, puts the golden stamp (golden.stamp in
# tests/golden/layout.txt) in place of the run's, so that the pictures change
# only when the art does, renders the colour bulletin with ansilove to
# docs/skyline.png and stores the ASCII bulletin as UTF-8 text in
# docs/skyline.txt. A maintainer's tool; the tests do not need it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

source tools/helpers.sh

# ansilove renders ANSI art the way a DOS console shows it.
need_packages ansilove
for tool in iconv tr cmake sed grep dd cmp; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

cmake --preset release
cmake --build --preset release
korvanex="$root/build/release/korvanex"
[ -x "$korvanex" ] || fail "no program at $korvanex"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
example_config "$scratch"
(cd "$scratch" && "$korvanex" </dev/null >/dev/null) || fail "korvanex failed in $scratch"
stamp=$(sed -n 's/^golden\.stamp //p' tests/golden/layout.txt)
[ ${#stamp} -eq 24 ] || fail "no golden stamp in tests/golden/layout.txt"
# Each bulletin holds the run's stamp once, as "Fri Jun 05 09:03:07 2026"
# is laid out; the golden stamp goes over it. With it in place the bulletins
# are the golden ones, or the build and tests/golden disagree.
for bulletin in NEWS.ANS NEWS.ASC; do
  file="$scratch/$bulletin"
  [ -s "$file" ] || fail "korvanex wrote no $bulletin"
  offsets=$(LC_ALL=C grep -oabE "$stamp_pattern" "$file" | cut -d: -f1)
  [ "$(wc -w <<<"$offsets")" -eq 1 ] || fail "no single stamp in $bulletin"
  printf '%s' "$stamp" | dd of="$file" bs=1 seek="$offsets" conv=notrunc status=none
  golden="tests/golden/$(tr '[:upper:]' '[:lower:]' <<<"$bulletin")"
  cmp -s "$file" "$golden" || fail "$bulletin with the golden stamp is not $golden: run the tests"
done

# Nine-pixel cells and the DOS aspect ratio: the picture as a VGA text
# screen shows it.
ansilove -q -b 9 -d -o "$scratch/skyline.png" "$scratch/NEWS.ANS"
mv "$scratch/skyline.png" docs/skyline.png

# The ASCII bulletin for a UTF-8 page: DOS line ends and the closing zero
# byte dropped, CP437 turned into the same characters in UTF-8.
tr -d '\r\0' <"$scratch/NEWS.ASC" | iconv -f CP437 -t UTF-8 >"$scratch/skyline.txt"
mv "$scratch/skyline.txt" docs/skyline.txt

echo "Wrote docs/skyline.png and docs/skyline.txt"
