#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The systemd units a sysop copies, checked by systemd itself without a
# running systemd (systemd-analyze verify, which says nothing of a good
# unit, and names the file and line of a key it does not know):
#   - docs/examples/korvanex.service and korvanex.timer, side by side as
#     in /etc/systemd/system/, with the hook script the service starts in
#     the place the unit names it, the check's own copy of
#     docs/examples/stamp-bulletins; the timer's calendar is every quarter
#     of an hour;
#   - docs/examples/binkd-drop-in.conf as the drop-in of the binkd.service
#     Debian's binkd package installs.
# Any word from systemd-analyze fails the check: it warns of an unknown
# key and goes on, with status 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# The path the service starts the hook from, as the documents install it.
hook_path=/usr/local/bin/stamp-bulletins

need_packages systemd binkd
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs systemd-analyze verify on the unit files "$@", naming $what in a
# failure: its status and everything it says.
verify() {
  local said status=0
  said=$(systemd-analyze verify "$@" 2>&1) || status=$?
  [ "$status" -eq 0 ] && [ -z "$said" ] ||
    fail "systemd-analyze verify rejects $what (status $status): $said"
}

# korvanex.service and korvanex.timer, the service's hook at a path of
# the scratch directory in place of $hook_path.
units="$scratch/system"
mkdir -p "$units"
grep -qx "ExecStart=$hook_path" docs/examples/korvanex.service ||
  fail "docs/examples/korvanex.service does not start $hook_path"
install -m 755 docs/examples/stamp-bulletins "$scratch/stamp-bulletins"
sed "s|^ExecStart=$hook_path\$|ExecStart=$scratch/stamp-bulletins|" docs/examples/korvanex.service \
  >"$units/korvanex.service"
cp docs/examples/korvanex.timer "$units/korvanex.timer"
what="docs/examples/korvanex.service and korvanex.timer" verify "$units/korvanex.service" "$units/korvanex.timer"

# The timer's calendar, as systemd reads it: every quarter of an hour.
calendar=$(sed -n 's/^OnCalendar=//p' docs/examples/korvanex.timer)
normalized=$(systemd-analyze calendar "$calendar" | sed -n 's/^ *Normalized form: //p')
[ "$normalized" = '*-*-* *:00/15:00' ] ||
  fail "docs/examples/korvanex.timer's OnCalendar=$calendar is $normalized to systemd, not every quarter of an hour"

# binkd's own unit with the drop-in beside it, where systemd looks for it.
binkd_unit=/lib/systemd/system/binkd.service
[ -f "$binkd_unit" ] || fail "Debian's binkd package installs no $binkd_unit"
mkdir -p "$scratch/binkd/binkd.service.d"
cp "$binkd_unit" "$scratch/binkd/binkd.service"
cp docs/examples/binkd-drop-in.conf "$scratch/binkd/binkd.service.d/korvanex.conf"
what="docs/examples/binkd-drop-in.conf as a drop-in of $binkd_unit" verify "$scratch/binkd/binkd.service"

echo "34-systemd: korvanex.service, korvanex.timer (every quarter of an hour) and binkd's drop-in verify"
