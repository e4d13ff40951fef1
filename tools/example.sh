#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds korvanex and runs it on the bundled example configuration
# (docs/example/KORVANEX.CFG), in build/release/example/, and prints where
# the two bulletins went. The compiler and CMake come from Debian's
# packages, installed first when missing (through sudo when not run as
# root), so this one command is the whole set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/helpers.sh

need_packages g++ cmake make

cmake --workflow --preset example
