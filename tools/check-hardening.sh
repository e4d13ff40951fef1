#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Checks that shipped korvanex programs carry the protections
# cmake/Hardening.cmake builds them with, reading each file itself:
#
#   tools/check-hardening.sh DIST_DIR | PROGRAM...
#
# Given a directory, it checks the program inside every archive and Debian
# package there that tools/targets.txt names, the program being the one its
# target's system names. Whether a program is ELF or PE it tells from the
# file's first bytes, its processor from the headers.
#   ELF (Linux): RELRO; a stack that is not executable; no lazy binding (a
#     static program, or BIND_NOW); every object compiled with optimisation,
#     -fstack-protector-strong, -fstack-clash-protection and, for x86,
#     -fcf-protection (the options recorded in .GCC.command.line); the
#     fortify level 2 or more (.korvanex.fortify).
#   PE (Windows): ASLR (DYNAMIC_BASE, with its relocations kept), DEP
#     (NX_COMPAT), for 64-bit programs high-entropy ASLR (HIGH_ENTROPY_VA),
#     and the stack protector's failure path, which a static link takes in
#     only when some function calls it.
# Prints one line per program with what it carries; each missing protection
# is one line naming the file and the protection; exits 1 when any is
# missing.
set -euo pipefail
source "$(dirname "$0")/helpers.sh"

need_packages binutils tar gzip unzip dpkg

status=0
lacking=0

# Reports that the program $1 lacks the protection $2.
missing() {
  echo "check-hardening: $1: $2" >&2
  status=1
  lacking=$((lacking + 1))
}

# Checks the ELF program $1, named $2 in the messages.
check_elf() {
  local file=$1 name=$2 headers segments machine switches fortify
  headers=$(readelf -hW "$file")
  segments=$(readelf -lW "$file")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$headers")
  grep -q '^ *GNU_RELRO ' <<<"$segments" || missing "$name" "no RELRO segment (-z relro)"
  grep -Eq '^ *GNU_STACK .* RW +0x' <<<"$segments" ||
    missing "$name" "the stack is executable, or has no GNU_STACK segment"
  if grep -q '^ *DYNAMIC ' <<<"$segments"; then
    readelf -dW "$file" | grep -Eq '\((FLAGS|FLAGS_1)\).* (BIND_NOW|NOW)' ||
      missing "$name" "binds lazily (no -z now)"
  fi

  # One line per distinct set of options among the program's objects.
  switches=$(readelf -p .GCC.command.line "$file" 2>/dev/null |
    sed -n 's/^ *\[ *[0-9a-f]*\]  //p')
  if [ -z "$switches" ]; then
    missing "$name" "records no compile options (.GCC.command.line)"
  else
    local wanted=(-fstack-protector-strong -fstack-clash-protection)
    case "$machine" in
      *X86-64* | "Intel 80386") wanted+=(-fcf-protection=full) ;;
    esac
    local line option
    while IFS= read -r line; do
      for option in "${wanted[@]}"; do
        [[ " $line " == *" $option "* ]] || missing "$name" "an object is built without $option: $line"
      done
      [[ " $line " =~ \ -O([1-3s]|fast)?\  ]] || missing "$name" "an object is built without optimisation: $line"
    done <<<"$switches"
  fi
  fortify=$(readelf -p .korvanex.fortify "$file" 2>/dev/null | sed -n 's/.*fortify level \([0-9]*\).*/\1/p')
  [ "${fortify:-0}" -ge 2 ] || missing "$name" "not fortified (_FORTIFY_SOURCE level ${fortify:-none})"
  [ "$lacking" -gt 0 ] || echo "$name: ELF ${machine}, relro, non-executable stack, stack protector, stack clash protection$(
    case "$machine" in *X86-64* | "Intel 80386") echo ", cf-protection" ;; esac), fortify level ${fortify:-none}"
}

# Checks the PE program $1, named $2 in the messages.
check_pe() {
  local file=$1 name=$2 header format
  header=$(objdump -p "$file")
  format=$(objdump -f "$file" | sed -n 's/.*file format //p')
  local wanted=(DYNAMIC_BASE NX_COMPAT)
  [ "$format" != pei-x86-64 ] || wanted+=(HIGH_ENTROPY_VA)
  local flag
  for flag in "${wanted[@]}"; do
    grep -Eq "^[[:space:]]+${flag}\$" <<<"$header" || missing "$name" "no ${flag} in its PE header"
  done
  # ASLR needs the relocations to move the program.
  ! grep -q 'relocations stripped' <<<"$header" || missing "$name" "its relocations are stripped: ASLR cannot move it"
  grep -aq 'stack smashing detected' "$file" || missing "$name" "no function has a stack protector"
  [ "$lacking" -gt 0 ] || echo "$name: ${format}, ${wanted[*]}, stack protector"
}

# Checks the program $1, named $2 in the messages, as ELF or PE.
check_program() {
  local magic
  lacking=0
  magic=$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')
  case "$magic" in
    7f454c46) check_elf "$@" ;;
    4d5a*) check_pe "$@" ;;
    *) missing "$2" "neither an ELF nor a PE program" ;;
  esac
}

[ $# -gt 0 ] || { echo "usage: tools/check-hardening.sh DIST_DIR | PROGRAM..." >&2; exit 2; }

# Unpacks the program $3 from the release file $1, an archive of the kind
# $2 (tar.gz, zip) or a Debian package (deb), into the directory $4.
unpack_program() {
  local file=$1 kind=$2 program=$3 into=$4
  case "$kind" in
    tar.gz) tar -xzf "$file" -C "$into" --wildcards "*/$program" ;;
    zip) unzip -q "$file" "*/$program" -d "$into" ;;
    deb) dpkg-deb --fsys-tarfile "$file" | tar -x -C "$into" "./usr/bin/$program" ;;
  esac
}

if [ $# -eq 1 ] && [ -d "$1" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  found=0
  # Each target's archive and package, as tools/targets.txt names them, with
  # the program its system names.
  while IFS= read -r row; do
    read_target "$row"
    describe_system "$system"
    releases=("$1"/korvanex-*-"$archive.$kind")
    [ "$debian" = - ] || releases+=("$1"/korvanex_*_"$debian.deb")
    for release_file in "${releases[@]}"; do
      [ -f "$release_file" ] || continue
      unpacked="$scratch/${release_file##*/}"
      mkdir "$unpacked"
      release_kind=$kind
      [[ "$release_file" != *.deb ]] || release_kind=deb
      unpack_program "$release_file" "$release_kind" "$program" "$unpacked"
      while IFS= read -r unpacked_program; do
        check_program "$unpacked_program" "${release_file##*/}:${unpacked_program#"$unpacked"/}"
        found=$((found + 1))
      done < <(find "$unpacked" -type f | LC_ALL=C sort)
    done
  done < <(target_rows)
  [ "$found" -gt 0 ] || missing "$1" "holds no archive or package with a program"
else
  for program in "$@"; do
    [ -f "$program" ] || { missing "$program" "no such file"; continue; }
    check_program "$program" "$program"
  done
fi
exit "$status"
