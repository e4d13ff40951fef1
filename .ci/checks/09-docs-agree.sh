#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The documents' texts made from another file are what that file makes: the
# README's section "Messages and what to do" and the manual page's
# DIAGNOSTICS are made from docs/messages.txt by tools/messages.py, so an
# edit of either by hand, or of docs/messages.txt without making them
# again, fails, naming the stale file and the command that remakes it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

need_packages python3

failures=0

# Reports one disagreement and counts it: the check goes on, to report
# every one, and fails at its end.
disagree() {
  echo "09-docs-agree: $*" >&2
  failures=$((failures + 1))
}

# tools/messages.py names each stale file and how to make it again.
if ! made=$(python3 tools/messages.py --check 2>&1); then
  while IFS= read -r line; do disagree "$line"; done <<<"$made"
fi

[ "$failures" -eq 0 ] || exit 1
echo "09-docs-agree: README.md's and docs/korvanex.1's messages are docs/messages.txt's"
