#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and runs every test. What the suite needs from Debian's
# packages (native_suite_packages in tools/helpers.sh) is installed first
# when missing (through sudo when not run as root), so this one command is
# the whole set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

need_packages "${native_suite_packages[@]}"

cmake --workflow --preset test
