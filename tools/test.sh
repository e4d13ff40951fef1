#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and runs every test. What the suite needs from Debian's
# packages (native_suite_packages in tools/helpers.sh) is installed first
# when missing (through sudo when not run as root), so this one command is
# the whole set-up. Where this machine can also run FreeDOS under qemu (the
# FreeDOS runner of the DOS row of tools/targets.txt, tools/dos_runner.py
# --emulator freedos, answers --available) and has the DOS build's
# compiler, the DOS rows then run against KORVANEX.EXE on FreeDOS too;
# elsewhere one line says why they do not.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

need_packages "${native_suite_packages[@]}"

cmake --workflow --preset test

# The first of the DOS build's packages that is not installed, if any.
missing_dos_package() {
  local pkg
  for pkg in $packages; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      { echo "$pkg"; return; }
  done
}

describe_dos_target
# The row's FreeDOS runner with FreeDOS 1.2's kernel, the one with no --kernel.
mapfile -t dos_runners < <(target_emulators)
freedos_runner=
for runner in "${dos_runners[@]}"; do
  [[ "$runner" != *" --emulator freedos" ]] || freedos_runner=$runner
done
[ -n "$freedos_runner" ] ||
  fail "the DOS row of tools/targets.txt names no FreeDOS runner (--emulator freedos)"
read -ra freedos_command <<<"$freedos_runner"
if ! why=$("${freedos_command[@]}" --available 2>&1); then
  echo "tools/test.sh: the DOS rows on FreeDOS skip: ${why#*: }"
elif [ -n "$(missing_dos_package)" ]; then
  echo "tools/test.sh: the DOS rows on FreeDOS skip: the DOS build needs $(missing_dos_package)"
else
  dos_build="build/$dos_target"
  cmake --preset "$dos_target" -B "$dos_build" >/dev/null
  cmake --build "$dos_build" --parallel "$(preset_jobs build)" >/dev/null
  echo "-- the DOS rows against $dos_build/$program on FreeDOS"
  KORVANEX_BIN="$dos_build/$program" KORVANEX_RUNNER="$freedos_runner" \
    build/test/tests/korvanex_tests --gtest_filter='Dos*:FreeDos*'
fi
