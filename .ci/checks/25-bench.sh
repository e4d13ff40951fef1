#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The benchmark guards a run's cost: bench/run.sh fails when korvanex is
# over its target against the static floor, in instructions (callgrind's
# count, the same from run to run) or in memory, in either locale, or makes
# more system calls than its budget. None of it depends on timing or on the
# number of cores.
set -euo pipefail
cd "$(dirname "$0")/../.."

bench/run.sh
