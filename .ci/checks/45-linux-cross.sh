#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Cross-builds the static korvanex for every Linux target of
# tools/targets.txt with an emulator (64-bit ARM, 32-bit ARM down to the
# ARMv6 of the Raspberry Pi Zero and 1, 32-bit PCs, ...); checks that each
# is a static program for its processor; runs each build's own unit tests
# under qemu, as that processor (the 32-bit ones check the stamps after
# 2038 on a real 32-bit ABI); and runs the whole test suite with every
# end-to-end run starting that korvanex under qemu. Which targets are this
# check's the table decides (suite_targets in tools/helpers.sh);
# tools/emulated-suite.sh does the work.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

run_suites_of "${0##*/}"
