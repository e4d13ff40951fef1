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
# target's system names. Whether a program is ELF, PE or a DOS program (MZ
# without a PE header) it tells from the file's bytes, its processor from
# the headers.
#   ELF (Linux), what the program shows: RELRO; a stack that is not
#     executable; no lazy binding (a static program, or BIND_NOW); the stack
#     protector: a dynamic program imports __stack_chk_fail, a static one
#     carries the failure path (its symbol, or when stripped glibc's
#     "stack smashing detected"); on x86, the IBT and SHSTK marking of CET
#     in .note.gnu.property when the program has it.
#     What is taken from the options recorded in .GCC.command.line, for
#     every object: optimisation, -fstack-protector-strong (a static glibc
#     program carries the failure path for the C library's own functions
#     too, so the file cannot show that ours call it),
#     -fstack-clash-protection (its probes cannot be told from the C
#     library's) and, for x86, -fcf-protection=full (CET is not in effect
#     without the marking, which the link drops when any object lacks it,
#     as Debian 12's static C library does); and the fortify level 2 or
#     more that the C library's headers chose (.korvanex.fortify).
#     On RISC-V, where Debian 12's GCC takes -fstack-clash-protection but
#     emits no probes, nothing about stack clashes is checked or claimed.
#   PE (Windows): ASLR (DYNAMIC_BASE, with its relocations kept), DEP
#     (NX_COMPAT), for 64-bit programs high-entropy ASLR (HIGH_ENTROPY_VA),
#     and the stack protector's failure path, which a static link takes in
#     only when some function calls it.
#   MZ (DOS): nothing is checked and nothing claimed. A real-mode program
#     has no protection of this kind to carry: the processor protects no
#     memory, DOS loads every program at a place it chooses with no
#     address-space layout of its own, and the stack protector and
#     fortification need a C library that KORVANEX.EXE has not
#     (cmake/Dos.cmake builds it without them).
# Prints one line per program with what it shows, what is taken from its
# recorded options and what is not claimed; each missing protection is one
# line naming the file and the protection; exits 1 when any is missing.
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
  local file=$1 name=$2 headers segments sections machine switches fortify
  local shown=() recorded=() unclaimed=() x86=""
  headers=$(readelf -hW "$file")
  segments=$(readelf -lW "$file")
  sections=$(readelf -SW "$file")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$headers")
  case "$machine" in *X86-64* | "Intel 80386") x86=1 ;; esac

  if grep -q '^ *GNU_RELRO ' <<<"$segments"; then
    shown+=(relro)
  else
    missing "$name" "no RELRO segment (-z relro)"
  fi
  if grep -Eq '^ *GNU_STACK .* RW +0x' <<<"$segments"; then
    shown+=("non-executable stack")
  else
    missing "$name" "the stack is executable, or has no GNU_STACK segment"
  fi

  # The stack protector's failure path, where the program can show it.
  if grep -q '^ *DYNAMIC ' <<<"$segments"; then
    if grep -Eq '\((FLAGS|FLAGS_1)\).* (BIND_NOW|NOW)' <<<"$(readelf -dW "$file")"; then
      shown+=("bound at start")
    else
      missing "$name" "binds lazily (no -z now)"
    fi
    if grep -Eq ' UND +__stack_chk_fail(@|$)' <<<"$(readelf --dyn-syms -W "$file")"; then
      shown+=("stack protector (imports __stack_chk_fail)")
    else
      missing "$name" "imports no __stack_chk_fail: no function has a stack protector"
    fi
  else
    shown+=(static)
    if grep -q ' \.symtab ' <<<"$sections"; then
      if grep -Eq ' __stack_chk_fail$' <<<"$(readelf -sW "$file")"; then
        shown+=("stack protector failure path (__stack_chk_fail)")
      else
        missing "$name" "has no __stack_chk_fail: nothing has a stack protector"
      fi
    elif grep -aq 'stack smashing detected' "$file"; then
      shown+=("stack protector failure path")
    else
      missing "$name" "has no stack protector failure path"
    fi
  fi

  # CET on x86: in effect only when the program is marked for it.
  if [ -n "$x86" ]; then
    local features
    features=$(readelf -nW "$file" | sed -n 's/.*x86 feature: \([^:]*\).*/\1/p')
    if [[ "$features" == *IBT* && "$features" == *SHSTK* ]]; then
      shown+=("CET (IBT, SHSTK)")
    else
      unclaimed+=("CET: not marked IBT and SHSTK (an object of the link lacks the marking)")
    fi
  fi

  # One line per distinct set of options among the program's objects.
  switches=$(readelf -p .GCC.command.line "$file" 2>/dev/null |
    sed -n 's/^ *\[ *[0-9a-f]*\]  //p')
  local wanted=(-fstack-protector-strong)
  if [ "$machine" = RISC-V ]; then
    unclaimed+=("stack clash protection: GCC 12 emits no probes for RISC-V")
  else
    wanted+=(-fstack-clash-protection)
  fi
  [ -z "$x86" ] || wanted+=(-fcf-protection=full)
  if [ -z "$switches" ]; then
    missing "$name" "records no compile options (.GCC.command.line)"
  else
    local line option
    while IFS= read -r line; do
      for option in "${wanted[@]}"; do
        [[ " $line " == *" $option "* ]] || missing "$name" "an object is built without $option: $line"
      done
      [[ " $line " =~ \ -O([1-3s]|fast)?\  ]] || missing "$name" "an object is built without optimisation: $line"
    done <<<"$switches"
    recorded+=(optimised "${wanted[@]}")
  fi
  fortify=$(readelf -p .korvanex.fortify "$file" 2>/dev/null | sed -n 's/.*fortify level \([0-9]*\).*/\1/p')
  if [ "${fortify:-0}" -ge 2 ]; then
    recorded+=("fortify level $fortify")
  else
    missing "$name" "not fortified (_FORTIFY_SOURCE level ${fortify:-none})"
  fi
  [ "$lacking" -gt 0 ] || echo "$name: ELF ${machine}; shown: $(joined "${shown[@]}"); recorded: $(joined "${recorded[@]}")$(
    [ ${#unclaimed[@]} -eq 0 ] || echo "; not claimed: $(joined "${unclaimed[@]}")")"
}

# Prints its arguments joined by ", ".
joined() {
  local out="" item
  for item in "$@"; do out+="${out:+, }$item"; done
  printf '%s\n' "$out"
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

# Says, for the DOS program $1 named $2, that it carries no protection and
# none is claimed, as the header says why.
check_mz() {
  echo "$2: MS-DOS program (MZ, real mode); not claimed: ASLR, DEP, RELRO, stack protector, fortify, CET: real-mode DOS has none of them"
}

# True when the MZ file $1 is a PE program: the offset at 0x3C leads to the
# signature "PE\0\0". A DOS program's bytes there are its own, and lead to
# no such signature.
is_pe() {
  local offset
  offset=$(od -An -tu4 --endian=little -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] && [ "$(od -An -tx1 -j "$offset" -N 4 "$1" 2>/dev/null | tr -d ' \n')" = 50450000 ]
}

# Checks the program $1, named $2 in the messages, as ELF, PE or MZ, as its
# bytes say; when $3 gives the format its target's system expects (elf, pe
# or mz, describe_system), a program of another format is missing that.
check_program() {
  local magic seen
  lacking=0
  magic=$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')
  case "$magic" in
    7f454c46) seen=elf ;;
    4d5a*) if is_pe "$1"; then seen=pe; else seen=mz; fi ;;
    *) seen="" ;;
  esac
  if [ -z "$seen" ]; then
    missing "$2" "neither an ELF, a PE nor an MZ program"
  elif [ -n "${3:-}" ] && [ "$seen" != "$3" ]; then
    missing "$2" "its format is ${seen^^}, where its target's system has ${3^^} programs"
  else
    "check_$seen" "$1" "$2"
  fi
}

[ $# -gt 0 ] || { echo "usage: tools/check-hardening.sh DIST_DIR | PROGRAM..." >&2; exit 2; }

# Unpacks the program $3 from the release file $1, an archive of the kind
# $2 (tar.gz, zip) or a Debian package (deb), into the directory $4; an
# archive of the layout $5 flat holds it at its top, one of the layout
# folder in its folder.
unpack_program() {
  local file=$1 kind=$2 program=$3 into=$4 layout=$5 member
  member="*/$program"
  [ "$layout" != flat ] || member=$program
  case "$kind" in
    tar.gz) tar -xzf "$file" -C "$into" --wildcards "$member" ;;
    zip) unzip -q "$file" "$member" -d "$into" ;;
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
      unpack_program "$release_file" "$release_kind" "$program" "$unpacked" "$layout"
      while IFS= read -r unpacked_program; do
        check_program "$unpacked_program" "${release_file##*/}:${unpacked_program#"$unpacked"/}" "$format"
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
