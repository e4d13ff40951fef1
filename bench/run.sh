#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Benchmark of one whole korvanex run against the floor: bench/floor.c, the
# least C program that does the same I/O: it takes the local time (reading the
# time zone as the stamp does), reads the same KORVANEX.CFG and writes as many
# bytes to the same two files and to standard output. The floor is linked
# statically, as korvanex is, so neither pays for a dynamic loader the other
# skips.
#
# Both are measured in a prepared scratch directory, started the way a
# mailer's hook starts them (a bare environment, standard input from
# /dev/null, standard output to a file), once with LC_ALL=C and once with
# LANG=C.UTF-8:
#   instructions   total Ir under valgrind's callgrind, which repeats exactly;
#   peak memory    the peak resident set size (VmHWM) as the program exits,
#                  measured by bench/peak_rss.c, the median of five runs;
#   system calls   the calls strace -f -c counts in one run.
# Prints the figures for both programs and their ratios, as a Markdown table,
# and exits with status 1 when a ratio of instructions is above the target of
# 1.10, when korvanex makes more system calls than its budget of 41, or when
# its peak memory is above 1.10 times the floor's by more than the pages of
# its read-only program image: those are the static C++ runtime's code and
# tables, clean pages of the page cache that every run shares, and the
# table below the figures accounts for each of them. After the table it
# shows, for LC_ALL=C, where each program's resident pages lie at its exit,
# mapping by mapping. What it prints between the lines "--- MAINTAINING.md"
# and "---" is MAINTAINING.md's section Benchmark from its line "Measured at
# commit" on, to paste there: the commit and the machine measured, then the
# tables.
#
# Usage: bench/run.sh        (from anywhere; builds the release preset in a
#                             scratch directory)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

need_packages g++ gcc libc6-dev binutils cmake make valgrind strace git

readonly target=1.10
readonly syscall_budget=41
readonly rss_runs=5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch_build release "$scratch/build" korvanex
korvanex="$scratch/build/korvanex"
cc -O2 -o "$scratch/peak_rss" bench/peak_rss.c
work="$scratch/board"
mkdir "$work"
example_config "$work"

# Runs "$@" in the board directory as a mailer's hook would, under the locale
# setting $locale (one VAR=value).
hook_run() {
  (cd "$work" && env -i PATH=/usr/bin:/bin "$locale" "$@" </dev/null >"$scratch/stdout")
}

# Builds the floor for the current $locale at $floor: it writes exactly as
# many bytes as a real korvanex run does there (the panel's bytes on standard
# output depend on the locale's character set).
build_floor() {
  hook_run "$korvanex" || fail "korvanex failed in $work"
  color_bytes=$(stat -c %s "$work/NEWS.ANS")
  ascii_bytes=$(stat -c %s "$work/NEWS.ASC")
  panel_bytes=$(stat -c %s "$scratch/stdout")
  floor="$scratch/floor-${locale%%=*}"
  cc -O2 -static -DCOLOR_BYTES="$color_bytes" -DASCII_BYTES="$ascii_bytes" \
    -DPANEL_BYTES="$panel_bytes" -o "$floor" bench/floor.c
}

# Total instructions of one run of "$@".
instructions() {
  local out="$scratch/callgrind.out"
  hook_run valgrind --tool=callgrind --callgrind-out-file="$out" "$@" 2>/dev/null
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

# System calls of one run of "$@", as strace counts them.
syscalls() {
  hook_run strace -f -c -o "$scratch/strace" "$@"
  awk '$NF == "total" { print $4; exit }' "$scratch/strace"
}

# Median peak resident set size, in KiB, of $rss_runs runs of "$@"; the
# resident KiB of each mapping at the last run's exit are left in
# $scratch/rss-$1.
peak_rss() {
  local i
  for ((i = 0; i < rss_runs; ++i)); do
    hook_run "$scratch/peak_rss" "$scratch/rss" "$@"
    head -n 1 "$scratch/rss"
  done | sort -n | sed -n "$(((rss_runs + 1) / 2))p"
  tail -n +2 "$scratch/rss" >"$scratch/rss-${1##*/}"
}

# The KiB resident at the exit in the read-only mappings of the program's own
# file (its code, constants and unwind tables), from a mapping list that
# peak_rss left.
image_kib() {
  awk '$3 !~ /w/ && $7 != "" && $7 !~ /^\[/ { kib += $1 } END { print kib + 0 }' "$1"
}

# The resident KiB of each mapping of korvanex and of the floor, side by side,
# a row for each kind of mapping that holds any (the program's code, its
# constants and unwind tables, its writable data, the heap, the stack, and
# any other by its own name), in MAINTAINING.md's words: the mappings of two
# static programs come in the same order. The last line says what the
# writable data, the heap and the stack come to for each.
mapping_table() {
  echo "| Mapping | korvanex | floor |"
  echo "|---|---:|---:|"
  paste -d '\n' "$1" "$2" | awk '
    function label(line, fields) {
      split(line, fields, " ")
      if (fields[7] == "[heap]") return "heap"
      if (fields[7] == "[stack]") return "stack"
      if (fields[7] ~ /^\[/) return fields[7]
      if (fields[3] ~ /^r-x/ && fields[7] != "") return "program code (r-xp)"
      if (fields[3] ~ /^r--/ && fields[7] != "") return "constants and unwind tables (r--p)"
      if (fields[3] ~ /^rw/) return "writable data (rw-p file and anonymous)"
      return fields[3] (fields[7] == "" ? " anonymous" : " file")
    }
    BEGIN {
      kinds = split("program code (r-xp)|constants and unwind tables (r--p)|" \
                    "writable data (rw-p file and anonymous)|heap|stack", order, "|")
      for (i = 1; i <= kinds; i++) known[order[i]] = 1
    }
    NR % 2 == 1 { mine = $1; what = label($0); next }
    {
      if (!(what in known)) { known[what] = 1; order[++kinds] = what }
      korvanex[what] += mine; floor[what] += $1
    }
    END {
      for (i = 1; i <= kinds; i++) {
        what = order[i]
        if (korvanex[what] + floor[what] > 0)
          printf "| %s | %d | %d |\n", what, korvanex[what], floor[what]
        if (what ~ /^(writable data|heap|stack)/) { own_k += korvanex[what]; own_f += floor[what] }
      }
      printf "\nkorvanex'"'"'s own memory (data, heap, stack) is %d KiB, the floor'"'"'s %d KiB.\n", own_k, own_f
    }'
}

# The bytes of the program $1's code and constants, its text as size(1)
# counts it: what a file's size would hide, as the floor keeps its symbols.
text_bytes() {
  size -G "$1" | awk 'NR == 2 { print $1 }'
}

# The machine the figures are measured on, in one line: its architecture,
# its processor, its distribution, and the compiler and C library a static
# program carries.
machine_line() {
  local cpu distribution
  cpu=$(awk -F ': *' '$1 ~ /^(model name|Model|uarch|cpu model)[[:space:]]*$/ { print $2; exit }' /proc/cpuinfo)
  distribution=$(. /etc/os-release && echo "${PRETTY_NAME:-$NAME}")
  echo "$(uname -m) (${cpu:-processor not named}), ${distribution}, g++ $(g++ -dumpfullversion), $(getconf GNU_LIBC_VERSION)"
}

# The commit measured, with a note when the working tree differs from it.
commit_line() {
  local commit
  commit=$(git rev-parse --short HEAD 2>/dev/null) || { echo "no commit (not a git checkout)"; return; }
  if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "commit \`$commit\` with uncommitted changes"
  else
    echo "commit \`$commit\`"
  fi
}

echo "--- MAINTAINING.md"
echo "Measured at $(commit_line) on $(machine_line), by \`bench/run.sh\`:"
echo
echo "| Environment | Bytes written (colour, ASCII, stdout) | Measure | korvanex | static floor | Ratio |"
echo "|---|---|---|---:|---:|---:|"

status=0
for locale in LC_ALL=C LANG=C.UTF-8; do
  build_floor
  bytes="$color_bytes, $ascii_bytes, $panel_bytes"
  k_ir=$(instructions "$korvanex")
  f_ir=$(instructions "$floor")
  k_rss=$(peak_rss "$korvanex")
  f_rss=$(peak_rss "$floor")
  # What korvanex's image holds resident beyond the floor's.
  image_excess=$(($(image_kib "$scratch/rss-${korvanex##*/}") - $(image_kib "$scratch/rss-${floor##*/}")))
  [ "$image_excess" -gt 0 ] || image_excess=0
  if [ "$locale" = LC_ALL=C ]; then
    cp "$scratch/rss-${korvanex##*/}" "$scratch/maps-korvanex"
    cp "$scratch/rss-${floor##*/}" "$scratch/maps-floor"
  fi
  k_sys=$(syscalls "$korvanex")
  f_sys=$(syscalls "$floor")
  for row in "instructions:$k_ir:$f_ir:0" "peak RSS (KiB):$k_rss:$f_rss:$image_excess"; do
    IFS=: read -r measure mine theirs allowed <<<"$row"
    ratio=$(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    verdict=""
    if awk -v a="$mine" -v b="$theirs" -v t="$target" 'BEGIN { exit !(a > t * b) }'; then
      if awk -v a="$mine" -v b="$theirs" -v t="$target" -v x="$allowed" 'BEGIN { exit !(a - x > t * b) }'; then
        verdict=" (over $target)"
        status=1
      else
        verdict=" ($allowed KiB of it the program image's read-only pages)"
      fi
    fi
    echo "| $locale | $bytes | $measure | $mine | $theirs | $ratio$verdict |"
  done
  ratio=$(awk -v a="$k_sys" -v b="$f_sys" 'BEGIN { printf "%.2f", a / b }')
  verdict=""
  if [ "$k_sys" -gt "$syscall_budget" ]; then
    verdict=" (over $syscall_budget)"
    status=1
  fi
  echo "| $locale | $bytes | system calls | $k_sys | $f_sys | $ratio$verdict |"
done

echo
echo "Where the resident pages lie at the exit (LC_ALL=C, KiB):"
echo
mapping_table "$scratch/maps-korvanex" "$scratch/maps-floor"
echo "Its code and constants (text, as size(1) counts them) are $(text_bytes "$korvanex") bytes, the floor's $(text_bytes "$scratch/floor-LC_ALL") bytes."
echo "---"

echo
if [ "$status" -eq 0 ]; then
  echo "Within the target: korvanex costs at most ${target}x the floor's instructions and of its memory"
  echo "beyond the read-only pages of its program image, and makes at most $syscall_budget system calls."
else
  echo "Over the target of ${target}x the floor or the budget of $syscall_budget system calls." >&2
fi
exit "$status"
