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

# The DOS layer, DOS's own sources and the DOS test programs are compiled
# by the DOS toolchain only, with the i686 C library's headers: their
# compile commands are those of the DOS build, the first DOS target of the
# table, whose toolchain its row names.
describe_dos_target
# shellcheck disable=SC2086 # a list of package names
need_packages clang-tidy cppcheck g++ clang libclang-rt-14-dev cmake make \
  libgtest-dev findutils $packages

# clang-tidy needs the compile commands of the test build and of the fuzz
# target's clang build, and their generated sources, to see each file as
# the compiler does.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch_build test "$scratch/test"
scratch_build fuzz "$scratch/fuzz" config_fuzzer
scratch_build "$dos_target" "$scratch/dos"
dos_sources=(src/dos/*.cc src/run/system_reason_dos.cc tests/dos/*.cc)

# As many analyses at once as the builds run jobs, whatever the machine.
jobs=$(preset_jobs build)
status=0

echo "-- clang-tidy: src/"
find src -name '*.cc' -not -path 'src/dos/*' -not -name '*_dos.cc' -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" clang-tidy --quiet -p "$scratch/test" \
    --config-file=tools/clang-tidy.yaml || status=1

# The DOS layer is the program's C and C++ runtime: it defines, by the
# names and signatures libc, libgcc and libstdc++ give them, the functions
# they would (reserved names, a variadic helper, members of namespace std,
# the C library's parameter names), and the C library's FILE objects
# themselves. The checks against doing so are left out there.
echo "-- clang-tidy: the DOS sources"
printf '%s\0' "${dos_sources[@]}" |
  xargs -0 -n 1 -P "$jobs" clang-tidy --quiet -p "$scratch/dos" \
    --config-file=tools/clang-tidy.yaml \
    --checks=-bugprone-reserved-identifier,-cert-dcl37-c,-cert-dcl51-cpp,-cert-dcl58-cpp,-cert-dcl50-cpp,-cert-fio38-c,-readability-inconsistent-declaration-parameter-name || status=1

# In the tests two more checks are noise: GoogleTest's EXPECT macros expand
# to branches that count as cognitive complexity, and a test table built at
# start-up may throw only where the runner would stop anyway.
echo "-- clang-tidy: tests/"
find tests -name '*.cc' -not -path 'tests/fuzz/*' -not -path 'tests/dos/*' -print0 | sort -z |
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
