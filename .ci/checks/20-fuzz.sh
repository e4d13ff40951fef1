#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Fuzzes the reader of KORVANEX.CFG for a bounded time: clang's libFuzzer
# with AddressSanitizer and UndefinedBehaviorSanitizer, started from the seed
# files in tests/corpus/config. A crash, a sanitizer report, a wrong reading,
# a slow input or too much memory fails the check; the input that caused it
# is printed so that it can be added to the seeds.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages clang libclang-rt-14-dev g++ cmake make

command -v clang++ >/dev/null || fail "clang++ is missing: cannot build the fuzz target"

# The fuzzer adds what it finds to its corpus: it works on a copy, so the
# repository's seeds stay as they are.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
scratch_build fuzz "$work/build" config_fuzzer
mkdir "$work/corpus" "$work/artifacts"
cp tests/corpus/config/* "$work/corpus/"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:disable_coredump=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

status=0
# 50 seconds of fuzzing; the outer limit only catches a fuzzer that hangs.
timeout --kill-after=10 80 "$work/build/tests/fuzz/config_fuzzer" \
  -max_total_time=50 -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" || status=$?

shopt -s nullglob
artifacts=("$work"/artifacts/*)
for artifact in "${artifacts[@]}"; do
  echo "--- ${artifact##*/} (as hex):"
  od -An -tx1 -v "$artifact" | head -n 40
done
[ "$status" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ] ||
  fail "the configuration reader failed under the fuzzer (status ${status})"
