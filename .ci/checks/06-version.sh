#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The version lives in one place, project(VERSION) in CMakeLists.txt. What
# carries it as text of its own must agree: the credits panel's art, the
# top released entry of CHANGELOG.md, the manual page, whose .Os line the
# build fills in, and every version of korvanex the documents name (a
# version after "korvanex", "korvanex-", "korvanex_" or "version ", in any
# case), each compared as a value and named by its file and line. The package's version, its changelog and the release's
# file names are made from the same build and checked against it by
# 30-package.sh and 60-release.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages g++ cmake make

failures=0
disagree() {
  echo "06-version: $*" >&2
  failures=$((failures + 1))
}

# The configuration alone writes VERSION and the manual page's .Os.
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake --preset release -B "$build" >/dev/null
version=$(cat "$build/VERSION")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || disagree "the project version \"$version\" is not MAJOR.MINOR.PATCH"
echo "06-version: the project version is $version"

grep -aqF "Version ${version} " src/texts/credits_panel.ans ||
  disagree "the credits panel (src/texts/credits_panel.ans) does not say Version $version"

top=$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' CHANGELOG.md | grep -vx Unreleased | head -n 1)
[ "$top" = "$version" ] ||
  disagree "the top entry of CHANGELOG.md is \"${top}\", not $version"
grep -Eq "^## \[${version//./\\.}\] - [0-9]{4}-[0-9]{2}-[0-9]{2}$" CHANGELOG.md ||
  disagree "CHANGELOG.md's entry for $version has no \"## [$version] - YYYY-MM-DD\" heading"

grep -qx '\.Os' docs/korvanex.1 ||
  disagree "docs/korvanex.1 has no empty .Os line for the build to fill in"
os=$(sed -n 's/^\.Os //p' "$build/man/korvanex.1")
[ "$os" = "Korvanex $version" ] ||
  disagree "the installed manual page's .Os is \"${os}\", not Korvanex $version"

# The documents a sysop, a packager or a developer reads; CHANGELOG.md
# names the versions of its past entries, and its top one is checked above.
documents=(README.md MAINTAINING.md HACKING.md docs/korvanex.1 docs/windows.md docs/dos.txt
  docs/file_id.diz)
named=0
while IFS=: read -r file line words; do
  named=$((named + 1))
  [ "${words##*[ _-]}" = "$version" ] ||
    disagree "$file:$line names \"$words\", not version $version"
done < <(grep -noiE '(korvanex[ _-]|version )[0-9]+\.[0-9]+\.[0-9]+' "${documents[@]}")

[ "$failures" -eq 0 ] || exit 1
echo "06-version: panel, changelog, manual page and the documents' $named other mentions all say $version"
