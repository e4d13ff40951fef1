#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# KORVANEX.EXE for every DOS target of tools/targets.txt, under DOSBox:
#   - tools/emulated-suite.sh builds it, checks that it is an MZ program of
#     at most 48 KiB, and runs the whole test suite with every end-to-end
#     run starting KORVANEX.EXE under tools/dosbox-run.sh;
#   - a mailer's batch file then calls it after a session, as a DOS board
#     does: installed in C:\BBS beside its KORVANEX.CFG, started by name,
#     its ERRORLEVEL tested with IF ERRORLEVEL, once after a run that wrote
#     both bulletins and once after the configuration error.
# Which targets are this check's the table decides (suite_targets in
# tools/helpers.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

mapfile -t targets < <(suite_targets "${0##*/}")
[ ${#targets[@]} -gt 0 ] || fail "tools/targets.txt gives this check no target"
tools/emulated-suite.sh "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the mailer's batch file against the KORVANEX.EXE $1 in DOSBox, and
# checks which way each ERRORLEVEL sent it.
mailer_batch() {
  local exe=$1 board="$work/board"
  rm -rf "$board"
  mkdir -p "$board/BBS"
  cp "$exe" "$board/BBS/KORVANEX.EXE"
  printf 'C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC\r\n' >"$board/BBS/KORVANEX.CFG"
  printf 'C:\\NODIR\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC\r\n' >"$board/BBS/BROKEN.CFG"
  printf '%s\r\n' '@ECHO OFF' 'CD \BBS' \
    'KORVANEX >NUL' 'IF ERRORLEVEL 1 GOTO FAILED1' 'ECHO WRITTEN>>C:\RESULT.TXT' 'GOTO SECOND' \
    ':FAILED1' 'ECHO FAILED>>C:\RESULT.TXT' ':SECOND' 'COPY BROKEN.CFG KORVANEX.CFG >NUL' \
    'KORVANEX >NUL' 'IF ERRORLEVEL 1 GOTO FAILED2' 'ECHO WRITTEN>>C:\RESULT.TXT' 'GOTO END' \
    ':FAILED2' 'ECHO FAILED>>C:\RESULT.TXT' ':END' 'EXIT' >"$board/MAILER.BAT"
  printf '%s\n' '[sdl]' 'output=surface' '[mixer]' 'nosound=true' '[speaker]' \
    'pcspeaker=false' '[cpu]' 'cycles=max' '[autoexec]' "MOUNT C \"$board\"" 'C:' \
    'MAILER.BAT' >"$work/dosbox.conf"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    dosbox -conf "$work/dosbox.conf" -exit >/dev/null 2>&1 </dev/null
  [ "$(cat "$board/RESULT.TXT" 2>/dev/null)" = $'WRITTEN\r\nFAILED\r' ] ||
    fail "the mailer's batch file took $(tr -d '\r' <"$board/RESULT.TXT" 2>/dev/null | tr '\n' ' ')for WRITTEN FAILED"
  [ -s "$board/BBS/NEWS.ANS" ] && [ -s "$board/BBS/NEWS.ASC" ] ||
    fail "the mailer's first call wrote no bulletins in C:\\BBS"
  echo "48-dos: a mailer's batch file saw ERRORLEVEL 0 after a run and 1 after the configuration error"
}

for target in "${targets[@]}"; do
  describe_target "$target"
  scratch_build "$target" "$work/$target"
  mailer_batch "$work/$target/$program"
done
