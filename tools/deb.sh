#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds the Debian package of a configured and built korvanex:
#
#   tools/deb.sh [BUILD_DIR [ARCHITECTURE [OUT_DIR]]]
#
# (defaults: build/release, the architecture dpkg reports, the current
# directory) and prints the package's path. The build directory is only
# read, so it may belong to root after a `sudo cmake --install`. The package holds what `cmake --install` puts
# under /usr, plus what Debian asks of every package: the copyright in the
# machine-readable format, the changelog made from CHANGELOG.md, the README,
# and the one lintian override, for the static link; and the examples a
# sysop copies (the hook script, the binkd, cron and systemd lines, the
# board's setup) in /usr/share/doc/korvanex/examples/.
#
# The maintainer is KORVANEX_MAINTAINER as given to CMake, else
# "$DEBFULLNAME <$DEBEMAIL>". Every file carries SOURCE_DATE_EPOCH as its
# time, the last commit's time unless set, so every run on one commit gives
# the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/helpers.sh"

build=$(realpath "${1:-$root/build/release}")
architecture=${2:-$(dpkg --print-architecture)}
out=$(realpath "${3:-.}")

# The maintainer, checked for the one form Debian accepts.
maintainer_of() {
  local configured
  configured=$(sed -n 's/^Maintainer: *//p' "$build/debian/control")
  if [ -n "$configured" ]; then
    printf '%s\n' "$configured"
  elif [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
    printf '%s <%s>\n' "$DEBFULLNAME" "$DEBEMAIL"
  else
    fail "no maintainer: set DEBFULLNAME and DEBEMAIL, or configure with -DKORVANEX_MAINTAINER=\"Name <address>\""
  fi
}

# CHANGELOG.md (Keep a Changelog) as a Debian changelog for the maintainer
# $1: one entry per released version, its items wrapped at 78 columns, each
# item's section named unless it is "Added", signed with the release date
# (tools/deb-changelog.awk).
debian_changelog() {
  LC_ALL=C awk -v maintainer="$1" -f "$root/tools/deb-changelog.awk" "$root/CHANGELOG.md"
}

# The copyright file in Debian's machine-readable format, with the licence
# text of LICENSE.
debian_copyright() {
  cat <<'HEADER'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: korvanex

Files: *
Copyright: 2026 The Korvanex authors
License: MIT

License: MIT
HEADER
  # The licence below its copyright line, each line indented, empty lines
  # as " .".
  sed -n '/^Copyright (c)/,$p' "$root/LICENSE" | sed '1,/^$/d' |
    sed -e 's/^$/./' -e 's/^/ /'
}

[ -f "$build/debian/control" ] || fail "$build is not a configured korvanex build"
[ -x "$build/korvanex" ] || fail "no korvanex in $build: build it first"
maintainer=$(maintainer_of)
[[ "$maintainer" =~ ^[^\<\>@]+\ \<[^\<\>\ ]+@[^\<\>\ ]+\>$ ]] ||
  fail "maintainer \"$maintainer\" is not of the form \"Name <address>\""
version=$(sed -n 's/^Version: *//p' "$build/debian/control")
# Outside a git checkout, without SOURCE_DATE_EPOCH, the files carry the
# time of packaging.
if ! set_source_date_epoch "$root"; then
  SOURCE_DATE_EPOCH=$(date +%s)
  export SOURCE_DATE_EPOCH
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tree="$stage/korvanex"
# The build's install script, run from a copy that writes and removes its
# list of the files installed in the staging directory instead of the build
# directory; it still reads the files to install from the build.
sed -e "s|file(WRITE \"$build/|file(WRITE \"$stage/|" \
  -e "s|file(REMOVE \"$build/|file(REMOVE \"$stage/|" \
  "$build/cmake_install.cmake" >"$stage/cmake_install.cmake"
for writes in "file(WRITE \"$build/" "file(REMOVE \"$build/"; do
  ! grep -qF "$writes" "$stage/cmake_install.cmake" ||
    fail "cannot keep the install script from writing in $build"
done
DESTDIR="$tree" cmake -DCMAKE_INSTALL_PREFIX=/usr -P "$stage/cmake_install.cmake" >/dev/null

doc="$tree/usr/share/doc/korvanex"
mkdir -p "$doc" "$tree/usr/share/lintian/overrides"
cp "$root/README.md" "$doc/README.md"
mkdir "$doc/examples"
while IFS= read -r example; do
  cp "$example" "$doc/examples/"
done < <(system_examples linux)
debian_copyright >"$doc/copyright"
debian_changelog "$maintainer" | gzip -9n >"$doc/changelog.gz"
cp "$root/cmake/debian/lintian-overrides" "$tree/usr/share/lintian/overrides/korvanex"

mkdir "$tree/DEBIAN"
(cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
installed_size=$(du -s --apparent-size --block-size=1024 --exclude=DEBIAN "$tree" | cut -f1)
# The build's control file with its empty fields filled in.
awk -v architecture="$architecture" -v maintainer="$maintainer" -v size="$installed_size" \
  -f "$root/tools/deb-control.awk" "$build/debian/control" >"$tree/DEBIAN/control"
normalise_tree "$tree"

deb="$out/korvanex_${version}_${architecture}.deb"
mkdir -p "$out"
# One compressor thread: xz's output is then the same on any number of cores.
dpkg-deb --root-owner-group -Zxz -z9 --threads-max=1 --build "$tree" "$deb" >/dev/null
echo "$deb"
