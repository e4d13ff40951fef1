#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The documents' texts made from another file, or copied from one, are what
# that file says, compared value by value:
#   - the messages README.md's "When a run fails" shows are made from the
#     DIAGNOSTICS of the manual page, the one place of what each message
#     means and what to do, by tools/messages.py, so an edit of either by
#     hand without making them again fails, naming the message by its line
#     of README.md and the command that makes it again;
#   - the messages the DOS notes' sections on refusals and on DOS's reasons
#     explain are messages the DIAGNOSTICS explain (tools/messages.py):
#     each message line they quote is one, and each reason of korvanex's
#     own they quote is one's reason, so one the manual lacks, or spelt
#     otherwise, fails, named by its line of docs/dos.txt;
#   - MAINTAINING.md's section "Benchmark": the bytes each run writes are
#     the sizes of the golden files (the colour and ASCII bulletins, and the
#     credits panel on standard output, in CP437 under LC_ALL=C and in UTF-8
#     under LANG=C.UTF-8), the figures say which commit and machine
#     measured them, and the target is bench/run.sh's;
#   - the bound of a line of KORVANEX.CFG the documents give is
#     src/run/korvanex_cfg.h's: the wide one in the manual page, the DOS one
#     where it says "On DOS the bound is" and in docs/dos.txt;
#   - every stamp the documents show, such as the example of the manual
#     page, is the golden stamp of tests/golden/layout.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages python3 mandoc

failures=0

# Reports one disagreement and counts it: the check goes on, to report
# every one, and fails at its end.
disagree() {
  echo "09-docs-agree: $*" >&2
  failures=$((failures + 1))
}

# tools/messages.py names each message that differs, and how to make it
# again.
if ! made=$(python3 tools/messages.py --check 2>&1); then
  while IFS= read -r line; do disagree "$line"; done <<<"$made"
fi

# The golden file whose size is what a run writes to standard output under
# the locale setting $1 (one VAR=value of the benchmark's rows).
panel_of() {
  case "$1" in
    LC_ALL=C) echo src/texts/credits_panel.ans ;;
    LANG=C.UTF-8) echo tests/golden/panel.utf8 ;;
  esac
}

# Every row of MAINTAINING.md's benchmark table gives the bytes written as the
# golden files' sizes, both locales have rows, and a line names the commit
# and the machine measured.
check_benchmark_bytes() {
  local row setting bytes panel wanted seen=""
  while IFS= read -r row; do
    setting=$(cell "$row" 1)
    panel=$(panel_of "$setting")
    [ -n "$panel" ] || continue
    seen+=" $setting"
    bytes=$(cell "$row" 2)
    wanted="$(stat -c %s tests/golden/news.ans), $(stat -c %s tests/golden/news.asc), $(stat -c %s "$panel")"
    [ "$bytes" = "$wanted" ] ||
      disagree "MAINTAINING.md's benchmark row for $setting, $(cell "$row" 3), gives the bytes written as $bytes; the sizes of tests/golden/news.ans, tests/golden/news.asc and $panel are $wanted: run bench/run.sh and paste its figures"
  done < <(section_table MAINTAINING.md "## Benchmark")
  for setting in LC_ALL=C LANG=C.UTF-8; do
    [[ "$seen " == *" $setting "* ]] || disagree "MAINTAINING.md's benchmark table has no row for $setting"
  done
  markdown_section MAINTAINING.md "## Benchmark" |
    grep -Eq '^Measured at commit `[0-9a-f]{7,40}` on [^ ].*, by `bench/run.sh`:$' ||
    disagree "MAINTAINING.md's Benchmark does not say \"Measured at commit \`<commit>\` on <machine>, by \`bench/run.sh\`:\" from a committed tree: run bench/run.sh at a commit and paste its figures"
}

# MAINTAINING.md's Benchmark states bench/run.sh's target and budget of system
# calls.
check_benchmark_target() {
  local target budget text
  target=$(sed -n 's/^readonly target=//p' bench/run.sh)
  budget=$(sed -n 's/^readonly syscall_budget=//p' bench/run.sh)
  [ -n "$target" ] && [ -n "$budget" ] || disagree "bench/run.sh sets no readonly target= or syscall_budget="
  text=$(markdown_section MAINTAINING.md "## Benchmark" | tr -s ' \n' '  ')
  grep -qF "at most $target times the floor's instructions, at most $target times its peak memory" <<<"$text" ||
    disagree "MAINTAINING.md's Benchmark does not give bench/run.sh's target, at most $target times the floor's instructions and peak memory"
  grep -qF "at most $budget system calls" <<<"$text" ||
    disagree "MAINTAINING.md's Benchmark does not give bench/run.sh's budget of at most $budget system calls"
}

# The bound constant $1 of src/run/korvanex_cfg.h, in bytes: a number, or
# a number times 1024.
line_bound() {
  local value
  value=$(sed -n "s/^inline constexpr std::size_t $1 = \(.*\);$/\1/p" src/run/korvanex_cfg.h |
    sed -E 's/^std::size_t\{([0-9]+)\} \* 1024$/\1 * 1024/')
  [[ "$value" =~ ^[0-9]+( \* 1024)?$ ]] || return 1
  echo $((value))
}

# Every figure of the bound in the document $1 that the pattern $2 (an
# extended regular expression whose last group is the figure) finds is $3,
# the bound named $4; at least one is found.
check_bound_figures() {
  local figure found=0
  while IFS= read -r figure; do
    found=1
    [ "$figure" = "$3" ] ||
      disagree "$1 gives the $4 bound of a line of KORVANEX.CFG as $figure bytes; src/run/korvanex_cfg.h's is $3"
  done < <(tr -s ' \n' '  ' <"$1" | grep -oE "$2" | grep -oE '[0-9]+' )
  [ "$found" = 1 ] || disagree "$1 no longer gives the $4 bound of a line of KORVANEX.CFG (\"$2\")"
}

# The bounds of a line of KORVANEX.CFG the documents give.
check_line_bounds() {
  local wide dos
  wide=$(line_bound kWideMaxLineBytes) && dos=$(line_bound kDosMaxLineBytes) || {
    disagree "src/run/korvanex_cfg.h's kWideMaxLineBytes or kDosMaxLineBytes is not a number of bytes this check reads"
    return
  }
  check_bound_figures docs/korvanex.1 '(longer|more) than [0-9]+ bytes' "$wide" wide
  check_bound_figures docs/korvanex.1 '(On DOS the bound is|paths of at most) [0-9]+ bytes' "$dos" DOS
  check_bound_figures docs/dos.txt '(longer than [0-9]+ bytes|at most [0-9]+ characters)' "$dos" DOS
}

# Every stamp the documents (README.md, MAINTAINING.md, HACKING.md, the
# manual page, docs/skyline.txt and tests/golden/README.md) show is
# golden.stamp of tests/golden/layout.txt, named by its file and line.
check_golden_stamps() {
  local golden file line stamp found=0
  golden=$(sed -n 's/^golden\.stamp //p' tests/golden/layout.txt)
  [[ "$golden" =~ ^$stamp_pattern$ ]] || {
    disagree "tests/golden/layout.txt's golden.stamp \"$golden\" is no stamp"
    return
  }
  while IFS=: read -r file line stamp; do
    found=1
    [ "$stamp" = "$golden" ] ||
      disagree "$file:$line shows the stamp $stamp; the golden stamp of tests/golden/layout.txt is $golden"
  done < <(grep -noE "$stamp_pattern" README.md MAINTAINING.md HACKING.md docs/korvanex.1 \
    docs/skyline.txt tests/golden/README.md)
  [ "$found" = 1 ] || disagree "no document shows the golden stamp any more"
}

check_benchmark_bytes
check_benchmark_target
check_line_bounds
check_golden_stamps

[ "$failures" -eq 0 ] || exit 1
echo "09-docs-agree: README.md's messages are docs/korvanex.1's, and docs/dos.txt explains only its messages;" \
  "MAINTAINING.md's benchmark gives the golden files' sizes and bench/run.sh's target;" \
  "the documents give src/run/korvanex_cfg.h's bounds of a line and the golden stamp"
