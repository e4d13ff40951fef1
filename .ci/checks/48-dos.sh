#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# KORVANEX.EXE for every DOS target of tools/targets.txt, under DOSBox and
# FreeDOS (the emulators of its row):
#   - tools/emulated-suite.sh builds it (src/dos/dos.ld's link refuses a
#     file over 48 KiB), checks that it is an MZ program, and runs the whole
#     test suite with every end-to-end run starting KORVANEX.EXE under
#     each emulator of its row, tools/dos_runner.py: DOSBox
#     (--emulator dosbox), then FreeDOS with FreeDOS 1.2's kernel 2042
#     (--emulator freedos) and with kernel 2040 (--kernel 2040); FreeDOS's
#     own files are ../shared/freedos or $KORVANEX_FREEDOS, which CI must
#     have;
#   - each DOS runner of its row brings back a program's ERRORLEVEL as its
#     own status, from 0 to 255;
#   - a mailer's batch file then calls it under DOSBox after a session, as
#     a DOS board does: installed in C:\BBS beside its KORVANEX.CFG,
#     started by name, its ERRORLEVEL tested with IF ERRORLEVEL, once after
#     a run that wrote both bulletins and once after the configuration
#     error;
#   - what its runs take of the heap and the stack is measured under each
#     of its DOS runners, DOSBox and FreeDOS, and must fit the rooms
#     src/dos/dos.ld gives them with a margin (segment_budget).
# Which targets are this check's the table decides (suite_targets in
# tools/helpers.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

run_suites_of "${0##*/}"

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

# Checks that each DOS runner of the row read last ends with the
# ERRORLEVEL a program ended with, for levels that take each way through
# the runner's digits (the hundreds, the tens, the units, and the highest
# levels, whose digits stop short of 9). Each is a .COM of its own that
# ends with its level (int 21h AH=4Ch), run in a directory of its own.
errorlevels() {
  local runner level status board="$work/levels"
  local -a command
  mkdir -p "$board"
  while IFS= read -r runner; do
    runner_available "$runner" "the ERRORLEVELs under ${runner}" || continue
    read -ra command <<<"$runner"
    for level in 0 7 10 99 100 109 199 200 249 250 255; do
      printf "\\270\\$(printf %03o "$level")\\114\\315\\041" >"$work/LEVEL.COM"
      status=0
      (cd "$board" && "${command[@]}" "$work/LEVEL.COM" </dev/null >/dev/null) || status=$?
      [ "$status" -eq "$level" ] ||
        fail "a program that ends with ERRORLEVEL $level under $runner ends with status $status"
    done
    echo "48-dos: under $runner, each ERRORLEVEL from 0 to 255 tried is the status"
  done < <(target_emulators)
}

# The offset of the symbol $2 in the link map $1, in hexadecimal without
# 0x, or nothing.
map_symbol() {
  awk -v name="$2" '$2 == name && $1 ~ /^0x/ { print substr($1, 3); exit }
                    $3 == "=" && $2 == name && $1 ~ /^0x/ { print substr($1, 3); exit }' "$1"
}

# Measures what runs of the KORVANEX.EXE built in $1 take of the memory
# DOS gives it, under the DOS runner $2 (a command of the emulator column),
# and prints the peaks. After each run, in the same DOS session, PROBE.COM
# (tests/dos/segment_probe.S, built beside KORVANEX.EXE) reads the run's
# memory, which DOS hands the next program as it was: the heap's peak that
# the runtime noted, and how deep the stack wrote into the paint of its
# room. The runs: a first run answered with two paths of 79 characters,
# the longest a line may be, then a run that reads them back, the usage,
# and a line one too long. Sets heap_peak and stack_low to the highest
# heap and the lowest stack of the runs.
measure_runs() {
  local build=$1 runner=$2 map="$1/KORVANEX.map" kit="$work/kit"
  local bss_end heap_limit peak_at
  local -a command
  read -ra command <<<"$runner"
  bss_end=$(map_symbol "$map" __bss_end)
  heap_limit=$(map_symbol "$map" __heap_limit)
  peak_at=$(map_symbol "$map" dos_heap_peak)
  [ -n "$bss_end" ] && [ -n "$heap_limit" ] && [ -n "$peak_at" ] ||
    fail "$map lacks the segment's symbols"
  rm -rf "$kit" && mkdir -p "$kit/BBS"
  cp "$build/PROBE.COM" "$kit/PROBE.COM"
  local long_a long_b
  long_a="C:\\BBS\\$(printf 'A%.0s' $(seq 68)).ANS"
  long_b="C:\\BBS\\$(printf 'B%.0s' $(seq 68)).ASC"
  [ ${#long_a} -eq 79 ] || fail "the longest answer is ${#long_a} characters, not 79"
  local measure="C:\\PROBE ${peak_at#0000} ${heap_limit#0000} >>C:\\PROBE.TXT"
  (cd "$kit" && printf '%s\r\n' "$long_a" "$long_b" |
    KORVANEX_DOS_AFTER=$measure "${command[@]}" "$build/KORVANEX.EXE" >/dev/null) || true
  [ -f "$kit/BBS/AAAAAAAA.ANS" ] || fail "the first run under $runner wrote no bulletin"
  (cd "$kit" && KORVANEX_DOS_AFTER=$measure "${command[@]}" "$build/KORVANEX.EXE" </dev/null >/dev/null) || true
  (cd "$kit" && KORVANEX_DOS_AFTER=$measure "${command[@]}" "$build/KORVANEX.EXE" /? </dev/null >/dev/null) || true
  printf '%s\r\nNEWS.ASC' "$(printf 'C%.0s' $(seq 80))" >"$kit/KORVANEX.CFG"
  (cd "$kit" && KORVANEX_DOS_AFTER=$measure "${command[@]}" "$build/KORVANEX.EXE" </dev/null >/dev/null) || true
  [ "$(wc -l <"$kit/PROBE.TXT" 2>/dev/null)" -eq 4 ] || fail "the probe measured no four runs under $runner"

  local peak low
  heap_peak=0 stack_low=$((0x10000))
  while read -r peak low; do
    peak=$((0x$peak)) low=$((0x${low%$'\r'}))
    [ "$peak" -gt $((0x$bss_end)) ] && [ "$peak" -le $((0x$heap_limit)) ] ||
      fail "the probe read a heap peak of $peak under $runner, outside the heap: it met another segment"
    [ "$low" -gt $((0x$heap_limit)) ] ||
      fail "a run's stack under $runner reached the bottom of its room at $((0x$heap_limit))"
    [ "$peak" -le "$heap_peak" ] || heap_peak=$peak
    [ "$low" -ge "$stack_low" ] || stack_low=$low
  done <"$kit/PROBE.TXT"
  echo "48-dos: under $runner: heap up to $((heap_peak - 0x$bss_end)) bytes, stack $((0x$(map_symbol "$map" __stack_top) - stack_low)) bytes"
}

# Checks that what runs of the KORVANEX.EXE built in $1 take under every
# DOS runner of its row fits the rooms src/dos/dos.ld gives the heap and
# the stack, with a margin: 1 KiB of the heap beyond its highest run (the
# runs measured give every line its longest), and 1 KiB of the stack
# beyond the deepest run, for the hardware interrupts and resident
# programs that run on it.
segment_budget() {
  local build=$1 map="$1/KORVANEX.map" runner
  local image_end bss_end heap_limit stack_top segment_end
  image_end=$(map_symbol "$map" __image_end)
  bss_end=$(map_symbol "$map" __bss_end)
  heap_limit=$(map_symbol "$map" __heap_limit)
  stack_top=$(map_symbol "$map" __stack_top)
  segment_end=$(map_symbol "$map" __segment_end)
  [ -n "$image_end" ] && [ -n "$stack_top" ] && [ -n "$segment_end" ] ||
    fail "$map lacks the segment's symbols"
  local heap_most=0 stack_least=$((0x10000))
  while IFS= read -r runner; do
    runner_available "$runner" "the measure under ${runner}" || continue
    measure_runs "$build" "$runner"
    [ "$heap_peak" -le "$heap_most" ] || heap_most=$heap_peak
    [ "$stack_low" -ge "$stack_least" ] || stack_least=$stack_low
  done < <(target_emulators)

  local image=$((0x$image_end - 0x100)) bss=$((0x$bss_end - 0x$image_end))
  local heap=$((heap_most - 0x$bss_end)) stack=$((0x$stack_top - stack_least))
  local heap_room=$((0x$heap_limit - 0x$bss_end)) stack_room=$((0x$stack_top - 0x$heap_limit))
  echo "48-dos: ${build##*/}/KORVANEX.EXE asks DOS for $((0x$segment_end)) bytes: PSP 256, image $image," \
    "BSS $bss, heap peak $heap of $heap_room, stack peak $stack of $stack_room"
  [ $((stack_room - stack)) -ge 1024 ] ||
    fail "the stack's peak of $stack bytes leaves less than 1 KiB of its room of $stack_room"
  [ $((heap_room - heap)) -ge 1024 ] ||
    fail "the heap's peak of $heap bytes leaves less than 1 KiB of its room of $heap_room"
}

mapfile -t targets < <(suite_targets "${0##*/}")
for target in "${targets[@]}"; do
  describe_target "$target"
  scratch_build "$target" "$work/$target"
  errorlevels
  mailer_batch "$work/$target/$program"
  segment_budget "$work/$target"
done
