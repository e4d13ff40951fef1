#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Every file states its copyright and licence the REUSE way: an SPDX comment
# at its top, or an entry in .reuse/dep5 for files that cannot carry one.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages reuse git

reuse lint
