#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and runs every test. GoogleTest comes from Debian's
# libgtest-dev: when it is missing it is installed first (through sudo when
# not run as root), so this one command is the whole set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

need_packages libgtest-dev

cmake --workflow --preset test
