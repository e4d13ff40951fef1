#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Cross-builds korvanex.exe for every Windows target of tools/targets.txt
# (the 64-bit and the 32-bit one) with MinGW-w64, checks that each needs no
# DLL but Windows' own, and runs the whole test suite against each under
# Wine: every end-to-end run starts korvanex.exe instead of the Linux
# korvanex, and the same exit statuses, messages, KORVANEX.CFG bytes and
# bulletins are expected. Which targets are this check's the table decides
# (suite_targets in tools/helpers.sh); tools/emulated-suite.sh does the
# work.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

run_suites_of "${0##*/}"
