#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Runs a DOS program under DOSBox as if it were a program of this machine:
# the current directory is drive C:, the arguments are the program's, its
# standard input and output are this script's, and this script exits with
# the program's ERRORLEVEL. The emulator of the DOS row of tools/targets.txt,
# so the test suite starts KORVANEX.EXE through it.
#
#   tools/dosbox-run.sh <program.exe> [argument]...
#   tools/dosbox-run.sh --available      status 0 when a run can be made here
#
# DOSBox runs headless (SDL's dummy video driver) from a configuration made
# for the run, in a private directory that is drive D: and holds the
# program, the batch file, the input and the output; its own messages on
# standard output and standard error are thrown away. Standard input
# reaches the program as a file redirected with "<": a character device
# (/dev/zero, a terminal) as DOS's NUL, which reads as endless zeros, and a
# closed one as an empty file; with $KORVANEX_DOS_INPUT=console it is not
# redirected, and the program reads the keys that the program of
# $KORVANEX_DOS_FIRST (the DOS build's KEYS.COM) typed. DOSBox itself
# always exits 0, so the batch file carries the ERRORLEVEL out in a file,
# through GOTO labels: a redirection on an "IF ERRORLEVEL" line happens
# even when the IF is false.
# $KORVANEX_DOS_AFTER, when set, is DOS command lines, one a line, run
# once the program's ERRORLEVEL is saved, in the same session.
# $KORVANEX_DOS_FILE_SIZE_LIMIT, when set, is the largest file in bytes
# DOSBox may write. $KORVANEX_DOS_FLOPPY, when set, is a floppy image
# (a FAT file system of a floppy's size) that DOSBox's own FAT driver
# mounts as drive A:, whose free space is the image's, so a run can meet a
# full disk there. $KORVANEX_DOS_FIRST, when set, is a DOS program of
# this machine and its arguments, run first in the same session: the
# DOS build's FAULTS.COM, which gives the next program a fault that DOSBox
# itself never gives.
#
# A POSIX shell, not bash: bash warns on standard error of a locale it
# cannot load, and the tests give the program such locales.
set -u

me=${0##*/}
# --available alone ends at once: status 0 when DOSBox is there, else 125
# and the reason on standard error.
if [ "${1:-}" = --available ]; then
  command -v dosbox >/dev/null 2>&1 && exit 0
  echo "$me: no dosbox on this machine (Debian's dosbox)" >&2
  exit 125
fi
if [ $# -lt 1 ]; then
  echo "usage: $me <program.exe> [argument]..." >&2
  exit 2
fi
program=$1
shift
if [ ! -f "$program" ]; then
  echo "$me: no program $program" >&2
  exit 2
fi

own=$(mktemp -d) || exit 2
trap 'rm -rf "$own"' EXIT
cp "$program" "$own/PROGRAM.EXE" || exit 2
first=${KORVANEX_DOS_FIRST:-}
if [ -n "$first" ]; then
  first_program=${first%% *}
  cp "$first_program" "$own/FIRST.COM" || exit 2
  first="D:\\FIRST.COM${first#"$first_program"}"
fi

# Standard input, as DOS will read it.
if [ "${KORVANEX_DOS_INPUT:-}" = console ]; then
  input=
elif ! { : <&0; } 2>/dev/null; then
  : >"$own/IN.TXT"
  input='D:\IN.TXT'
elif [ -c /dev/stdin ]; then
  input=NUL
else
  cat >"$own/IN.TXT" 2>/dev/null
  input='D:\IN.TXT'
fi

{
  printf '@ECHO OFF\r\n'
  printf 'C:\r\n'
  [ -z "$first" ] || printf '%s\r\n' "$first"
  printf 'D:\\PROGRAM.EXE %s %s>D:\\OUT.TXT\r\n' "$*" "${input:+<$input }"
  level=255
  while [ "$level" -ge 1 ]; do
    printf 'IF ERRORLEVEL %d GOTO L%d\r\n' "$level" "$level"
    level=$((level - 1))
  done
  printf 'ECHO 0 >D:\\STATUS.TXT\r\nGOTO END\r\n'
  level=1
  while [ "$level" -le 255 ]; do
    printf ':L%d\r\nECHO %d >D:\\STATUS.TXT\r\nGOTO END\r\n' "$level" "$level"
    level=$((level + 1))
  done
  printf ':END\r\n'
  [ -z "${KORVANEX_DOS_AFTER:-}" ] ||
    printf '%s\n' "$KORVANEX_DOS_AFTER" | while IFS= read -r line; do printf '%s\r\n' "$line"; done
  printf 'EXIT\r\n'
} >"$own/RUN.BAT"

cat >"$own/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[autoexec]
MOUNT C "$PWD"
MOUNT D "$own"
${KORVANEX_DOS_FLOPPY:+IMGMOUNT A "$KORVANEX_DOS_FLOPPY" -t floppy}
D:\\RUN.BAT
CONF

# A file-size limit for DOSBox alone, when the caller asks for one; a write
# past it then fails instead of killing DOSBox.
limit=
if [ -n "${KORVANEX_DOS_FILE_SIZE_LIMIT:-}" ]; then
  limit="--fsize=${KORVANEX_DOS_FILE_SIZE_LIMIT}"
  trap '' XFSZ
fi

HOME=$own SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  ${limit:+prlimit "$limit" --} dosbox -conf "$own/dosbox.conf" -exit \
  >/dev/null 2>&1 </dev/null

[ -f "$own/OUT.TXT" ] && cat "$own/OUT.TXT"
status=$(tr -dc 0-9 <"$own/STATUS.TXT" 2>/dev/null)
if [ -z "$status" ]; then
  echo "$me: DOSBox ran no program" >&2
  exit 125
fi
exit "$status"
