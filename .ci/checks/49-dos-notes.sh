#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The facts of the DOS notes (docs/dos.txt, the DOS zip's README.TXT)
# against their sources, by tools/check-dos-notes.py: the memory a run
# takes and needs, its heap and its stack, from the link map of a
# KORVANEX.EXE built by src/dos/dos.ld, and the characters DOS forbids in a
# name, from src/dos/file_identity.cc's table. The program is built for the
# first DOS target of tools/targets.txt, in a scratch directory.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

describe_dos_target
# shellcheck disable=SC2086 # a list of package names
need_packages cmake make python3 $packages

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch_build "$dos_target" "$scratch/dos" korvanex
python3 -B tools/check-dos-notes.py "$scratch/dos/KORVANEX.map"
