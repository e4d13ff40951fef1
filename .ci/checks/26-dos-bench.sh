#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The DOS benchmark guards a DOS run's cost: bench/dos.py fails when
# KORVANEX.EXE is over its targets against FLOOR.COM on FreeDOS under qemu,
# in instructions (counted one by one in qemu's exec log), in int 21h
# calls, or in the free memory it needs to load and run. None of it
# depends on timing or on the number of cores. FreeDOS's own files are
# ../shared/freedos beside the checkout or $KORVANEX_FREEDOS, which CI must
# have.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages python3
python3 bench/dos.py
