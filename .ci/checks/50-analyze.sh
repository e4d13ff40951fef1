#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Static analysis: clang-tidy (checks in tools/clang-tidy.yaml) over src/ and
# tests/, and cppcheck over src/. Both must be clean; a finding that is wrong
# is suppressed at its line with the reason (NOLINT(check) or
# cppcheck-suppress), never here.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages clang-tidy cppcheck g++ clang libclang-rt-14-dev cmake make \
  libgtest-dev findutils

# clang-tidy needs the compile commands of the test build and of the fuzz
# target's clang build, and their generated sources, to see each file as
# the compiler does.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch_build test "$scratch/test"
scratch_build fuzz "$scratch/fuzz" config_fuzzer

# As many analyses at once as the builds run jobs, whatever the machine.
jobs=$(preset_jobs build)
status=0

echo "-- clang-tidy: src/"
find src -name '*.cc' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" clang-tidy --quiet -p "$scratch/test" \
    --config-file=tools/clang-tidy.yaml || status=1

# In the tests two more checks are noise: GoogleTest's EXPECT macros expand
# to branches that count as cognitive complexity, and a test table built at
# start-up may throw only where the runner would stop anyway.
echo "-- clang-tidy: tests/"
find tests -name '*.cc' -not -path 'tests/fuzz/*' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" clang-tidy --quiet -p "$scratch/test" \
    --config-file=tools/clang-tidy.yaml \
    --checks=-readability-function-cognitive-complexity,-cert-err58-cpp || status=1

echo "-- clang-tidy: tests/fuzz/"
find tests/fuzz -name '*.cc' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" clang-tidy --quiet -p "$scratch/fuzz" \
    --config-file=tools/clang-tidy.yaml || status=1

# cppcheck reads the sources alone (no system headers) and tries the
# platform branches too, Windows' included.
echo "-- cppcheck: src/"
cppcheck --enable=warning,performance,portability --error-exitcode=1 \
  --inline-suppr --std=c++20 --language=c++ -I src --quiet -j "$jobs" \
  src || status=1

if [ "$status" -ne 0 ]; then
  echo "Static analysis found problems (above)"
fi
exit "$status"
