#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite, the end-to-end runs of
# the sanitized korvanex included. Any report fails the check: it aborts the
# program that made it, so the test that started it fails, and it is also
# written to a report file that is looked for once the suite has run, so that
# a report from a run whose test expected no particular status fails too.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages "${native_suite_packages[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The unprivileged end-to-end runs (user nobody) reach the sanitized
# korvanex in the build and write their reports beside it.
chmod 755 "$scratch"
reports="$scratch/reports"
mkdir -m 1777 "$reports"

# abort_on_error: a report ends the program by SIGABRT, never by an exit
# status the tests could mistake for korvanex's own 0 or 1.
common="halt_on_error=1:abort_on_error=1:disable_coredump=1:log_path=${reports}/report"
export ASAN_OPTIONS="${common}:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="${common}:print_stacktrace=1"
export LSAN_OPTIONS="${common}"

scratch_build asan "$scratch/build"
status=0
ctest --test-dir "$scratch/build" --output-on-failure --no-tests=error -j "$(preset_jobs test)" || status=$?

shopt -s nullglob
found=("$reports"/report*)
if [ ${#found[@]} -gt 0 ]; then
  echo "Sanitizer reports:"
  for report in "${found[@]}"; do
    echo "--- ${report##*/}"
    cat "$report"
  done
  fail "the sanitizers reported the faults above"
fi
[ "$status" -eq 0 ] || fail "the test suite failed under the sanitizers"
