#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and runs every test. The compiler, CMake and GoogleTest
# come from Debian's packages (libgtest-dev for GoogleTest), setpriv, which
# the tests run korvanex as another user with, from util-linux, and strace,
# which fails a chosen system call of a run, from strace: what is missing
# is installed first (through sudo when not run as root), so this one
# command is the whole set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

need_packages g++ cmake make libgtest-dev util-linux strace

cmake --workflow --preset test
