#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# What a sysop installs: the manual page passes mandoc's lint; an install of
# the release build into a scratch prefix and the Debian package give the
# same stripped korvanex, which writes both bulletins, and the same manual
# page, which man shows with the version; the package carries the examples
# of docs/examples/ a Linux sysop copies; the package passes lintian, and
# without a maintainer it is not built at all.
#
# The package's maintainer is DEBFULLNAME and DEBEMAIL when both are set,
# else the author of the last commit.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# What the functions share, set by the steps at the bottom: scratch, the
# scratch directory; build, the release build in it; version, the version
# it builds; prefix, the scratch prefix it is installed into; arch, this
# machine's Debian architecture.

# The manual page passes mandoc's lint without a word. The lint resolves
# cross-references through mandoc's own database, which lives beside the
# system's manual pages.
lint_manual() {
  local lint lint_status=0
  as_root makewhatis /usr/share/man
  lint=$(mandoc -T lint docs/korvanex.1 2>&1) || lint_status=$?
  if [ "$lint_status" -ne 0 ] || [ -n "$lint" ]; then
    printf '%s\n' "$lint" >&2
    fail "mandoc -T lint reports problems in docs/korvanex.1"
  fi
}

# Makes the scratch directory, removed when the check ends, and the release
# build in it.
build_release() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  build="$scratch/build"
  scratch_build release "$build"
  version=$(cat "$build/VERSION")
}

# Runs the korvanex at $1 in a fresh directory on a prepared KORVANEX.CFG and
# checks the status, both bulletins and the panel on standard output.
check_run() {
  local bin=$1 where bulletin
  where=$(mktemp -d -p "$scratch")
  example_config "$where"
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
  local page=$1 text section
  text=$(MANWIDTH=80 man -P cat -l "$page" 2>/dev/null) ||
    fail "man -l cannot render $page"
  for section in SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS; do
    grep -q "^$section" <<<"$text" || fail "$page renders without $section"
  done
}

# An install into a scratch prefix holds a stripped korvanex that runs and
# a manual page that renders with the version in its footer.
check_install() {
  prefix="$scratch/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [ -x "$prefix/bin/korvanex" ] || fail "no bin/korvanex in the install"
  [ -f "$prefix/share/man/man1/korvanex.1.gz" ] || fail "no man page in the install"
  readelf -S "$prefix/bin/korvanex" | grep -q '\.symtab' && fail "the installed korvanex is not stripped"
  check_run "$prefix/bin/korvanex"
  check_man "$prefix/share/man/man1/korvanex.1.gz"
  MANWIDTH=80 man -P cat -l "$prefix/share/man/man1/korvanex.1.gz" 2>/dev/null | tail -n 1 |
    grep -q "^Korvanex $version " || fail "the manual page's footer lacks Korvanex $version"
}

# Without a maintainer the package is not built, and one line says what to
# set.
check_refusal() {
  local status=0 refusal name
  refusal=$(env -u DEBFULLNAME -u DEBEMAIL tools/deb.sh "$build" "" "$scratch/none" 2>&1) ||
    status=$?
  [ "$status" -ne 0 ] || fail "tools/deb.sh built a package without a maintainer"
  [ "$(wc -l <<<"$refusal")" -eq 1 ] || fail "tools/deb.sh said more than one line without a maintainer: $refusal"
  for name in DEBFULLNAME DEBEMAIL KORVANEX_MAINTAINER; do
    grep -q "$name" <<<"$refusal" || fail "the refusal does not name $name: $refusal"
  done
  [ ! -e "$scratch/none" ] || fail "tools/deb.sh left output without a maintainer"
}

# Lints the package $1: no error or warning, and the static link's tag
# overridden by the override the package ships, not merely absent. (With
# --show-overrides lintian 2.116 fails on overridden errors too, so the
# verdict comes from a run without it.)
check_lintian() {
  local report overrides
  report=$(lintian --fail-on error,warning --display-info "$1" 2>&1) ||
    { printf '%s\n' "$report" >&2; fail "lintian rejects $(basename "$1")"; }
  printf '%s\n' "$report"
  overrides=$(lintian --show-overrides "$1" 2>&1 || true)
  grep -q '^O: korvanex: statically-linked-binary \[usr/bin/korvanex\]$' <<<"$overrides" ||
    { printf '%s\n' "$overrides" >&2; fail "lintian did not use the statically-linked-binary override"; }
}

# The directory $1 holds exactly the examples of Linux (system_examples),
# each byte for byte and the scripts among them executable.
check_examples() {
  local example name listed=""
  while IFS= read -r example; do
    name=${example##*/}
    listed+="$name"$'\n'
    cmp "$example" "$1/$name" || fail "the package's examples/$name is not docs/examples/$name"
    [ ! -x "$example" ] || [ -x "$1/$name" ] || fail "the package's examples/$name is not executable"
  done < <(system_examples linux)
  [ "$(find "$1" -type f -printf '%f\n' | LC_ALL=C sort)" = "${listed%$'\n'}" ] ||
    fail "the package's examples are not exactly: ${listed//$'\n'/ }"
}

# The package made under DEBFULLNAME and DEBEMAIL passes lintian, has the
# name, version, architecture and maintainer it should, installs the same
# program and manual page as the install into the prefix, and ships the
# README, the copyright, the changelog of this version and the examples.
check_package() {
  local deb extracted doc
  deb=$(tools/deb.sh "$build" "$arch" "$scratch/deb")
  [ "$deb" = "$scratch/deb/korvanex_${version}_${arch}.deb" ] ||
    fail "unexpected package file $deb"
  check_lintian "$deb"
  [ "$(dpkg-deb -f "$deb" Package)" = korvanex ] || fail "package name is not korvanex"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "package architecture is not $arch"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$DEBFULLNAME <$DEBEMAIL>" ] ||
    fail "package maintainer is not $DEBFULLNAME <$DEBEMAIL>"

  extracted="$scratch/extracted"
  dpkg-deb -x "$deb" "$extracted"
  # Both ways of installing put the same program and manual page in place.
  cmp "$prefix/bin/korvanex" "$extracted/usr/bin/korvanex" ||
    fail "the packaged korvanex differs from the installed one"
  cmp "$prefix/share/man/man1/korvanex.1.gz" "$extracted/usr/share/man/man1/korvanex.1.gz" ||
    fail "the packaged manual page differs from the installed one"
  check_run "$extracted/usr/bin/korvanex"
  doc="$extracted/usr/share/doc/korvanex"
  cmp README.md "$doc/README.md" || fail "the package's README is not README.md"
  check_examples "$doc/examples"
  grep -q '^License: MIT$' "$doc/copyright" || fail "the copyright file names no MIT licence"
  zcat "$doc/changelog.gz" | head -n 1 | grep -qx "korvanex ($version) unstable; urgency=medium" ||
    fail "the package's changelog does not start with version $version"
}

# The package made under the maintainer given to CMake, with none in the
# environment, passes lintian and names that maintainer in its control file
# and its changelog.
check_given_maintainer() {
  local given="$DEBFULLNAME <$DEBEMAIL>" deb
  cmake -B "$build" -DKORVANEX_MAINTAINER="$given" >/dev/null
  deb=$(env -u DEBFULLNAME -u DEBEMAIL tools/deb.sh "$build" "$arch" "$scratch/given")
  check_lintian "$deb"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$given" ] || fail "package maintainer is not $given"
  dpkg-deb -x "$deb" "$scratch/given/extracted"
  zcat "$scratch/given/extracted/usr/share/doc/korvanex/changelog.gz" | grep -q "^ -- $given  " ||
    fail "the changelog is not signed by $given"
}

# --- The check -----------------------------------------------------------

# mandoc lints, man-db renders, lintian judges the package;
# manpages, bsdutils, cron and systemd hold the pages the manual refers to,
# which the lint looks up.
need_packages g++ cmake make git mandoc man-db groff-base dpkg-dev lintian \
  binutils manpages bsdutils cron systemd
lint_manual
build_release
check_install
check_refusal
default_maintainer
arch=$(dpkg --print-architecture)
check_package
check_given_maintainer

echo "30-package: install, manual page and Debian package are fine"
