#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# What a sysop installs: the manual page passes mandoc's lint, and both an
# install of the release build into a scratch prefix and the Debian package
# give a korvanex that writes both bulletins and a manual page that man shows.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/packages.sh

# mandoc lints, man-db renders, dpkg-dev lets CPack compute dependencies;
# manpages, bsdutils, cron and systemd hold the pages the manual refers to,
# which the lint looks up.
need_packages g++ cmake make mandoc man-db groff-base dpkg-dev \
  manpages bsdutils cron systemd

fail() {
  echo "30-package: $*" >&2
  exit 1
}

# The lint resolves cross-references through mandoc's own database.
makewhatis /usr/share/man
lint_status=0
lint=$(mandoc -T lint docs/korvanex.1 2>&1) || lint_status=$?
if [ "$lint_status" -ne 0 ] || [ -n "$lint" ]; then
  printf '%s\n' "$lint" >&2
  fail "mandoc -T lint reports problems in docs/korvanex.1"
fi

cmake --preset release
cmake --build --preset release

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

stamp_pattern='[A-Z][a-z][a-z] [A-Z][a-z][a-z] [0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]{4}'

# Runs the korvanex at $1 in a fresh directory on a prepared KORVANEX.CFG and
# checks the status, both bulletins and the panel on standard output.
check_run() {
  local bin=$1 where
  where=$(mktemp -d -p "$scratch")
  printf 'NEWS.ANS\r\nNEWS.ASC' >"$where/KORVANEX.CFG"
  local status=0
  (cd "$where" && "$bin" </dev/null >stdout) || status=$?
  [ "$status" -eq 0 ] || fail "$bin ended with status $status"
  for bulletin in NEWS.ANS NEWS.ASC; do
    [ -s "$where/$bulletin" ] || fail "$bin did not write $bulletin"
    grep -aq 'Last Netmail Transfer Was:' "$where/$bulletin" ||
      fail "$bulletin from $bin lacks its caption"
    grep -aEq "$stamp_pattern" "$where/$bulletin" ||
      fail "$bulletin from $bin lacks the stamp"
  done
  [ "$(tail -c 3 "$where/NEWS.ASC" | od -An -tx1 | tr -d ' \n')" = 0d0a00 ] ||
    fail "NEWS.ASC from $bin does not end with CR LF NUL"
  [ -s "$where/stdout" ] || fail "$bin printed no credits panel"
}

# Renders the manual page at $1 with man and checks that it has its sections.
check_man() {
  local page=$1 text
  text=$(MANWIDTH=80 man -P cat -l "$page" 2>/dev/null) ||
    fail "man -l cannot render $page"
  for section in SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS; do
    grep -q "^$section" <<<"$text" || fail "$page renders without $section"
  done
}

# An install into a scratch prefix.
prefix="$scratch/prefix"
cmake --install build/release --prefix "$prefix"
[ -x "$prefix/bin/korvanex" ] || fail "no bin/korvanex in the install"
[ -f "$prefix/share/man/man1/korvanex.1" ] || fail "no man page in the install"
check_run "$prefix/bin/korvanex"
check_man "$prefix/share/man/man1/korvanex.1"

# The Debian package.
(cd build/release && cpack -G DEB -B "$scratch/deb")
deb=$(find "$scratch/deb" -maxdepth 1 -name 'korvanex_*.deb')
[ -n "$deb" ] && [ "$(wc -l <<<"$deb")" -eq 1 ] || fail "cpack made no single korvanex .deb"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "korvanex_1.0.0_${arch}.deb" ] ||
  fail "unexpected package file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = korvanex ] || fail "package name is not korvanex"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0 ] || fail "package version is not 1.0.0"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "package architecture is not $arch"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "package has no maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "package has no description"

contents=$(dpkg-deb -c "$deb")
grep -Eq ' \./usr/bin/korvanex$' <<<"$contents" || fail "the .deb lacks ./usr/bin/korvanex"
grep -Eq ' \./usr/share/man/man1/korvanex\.1(\.gz)?$' <<<"$contents" ||
  fail "the .deb lacks ./usr/share/man/man1/korvanex.1"

extracted="$scratch/extracted"
dpkg-deb -x "$deb" "$extracted"
check_run "$extracted/usr/bin/korvanex"
page=$(find "$extracted/usr/share/man/man1" -name 'korvanex.1*')
check_man "$page"

echo "30-package: install, manual page and Debian package are fine"
