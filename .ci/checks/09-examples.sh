#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Every example the documents show from a file of docs/examples/ (the hook
# script, binkd's exec line, the cron line, the systemd units, the board's
# user and directories, the Windows and DOS batch files) is that file's
# text: tools/examples.py --check reads each marked block of the README,
# the maintainer's page, docs/*.md and the DOS notes, and names the
# document, its line and the example file of every one that differs, and
# every marker whose file is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages python3

documents=(README.md docs/*.md docs/dos.txt)
[ ! -f MAINTAINING.md ] || documents+=(MAINTAINING.md)
python3 tools/examples.py --check "${documents[@]}" || fail "a document's example is not its file"
