#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The README's test command as a sysop who is not root runs it: a user of no
# privileges, in a fresh clone of this checkout that the user owns, builds
# korvanex and runs every test there. What passes as root alone (a file
# root can read whatever its mode) fails here. The user is made the first
# time and kept; the clone lies in a 0755 scratch directory of its own, so
# the checkout may lie where that user cannot go. Run by a user who is not
# root, .ci/run has done this already, and the check says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# The user the tests run as, and its user and group id.
test_user=korvanex-ci
test_id=64123

if [ "$(id -u)" -ne 0 ]; then
  echo "02-test-as-user: already run as $(id -un), who is not root"
  exit 0
fi

need_packages git passwd util-linux

if ! id -u "$test_user" >/dev/null 2>&1; then
  # An id past UID_MAX, which useradd warns of: no login user gets it.
  useradd --uid "$test_id" --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$test_user" 2>/dev/null
fi
[ "$(id -u "$test_user")" = "$test_id" ] ||
  fail "user $test_user has id $(id -u "$test_user"), not $test_id"

# Under /tmp, which every user may enter, whatever TMPDIR says.
work=$(mktemp -d -p /tmp)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
git clone --quiet --no-hardlinks "$korvanex_root" "$work/korvanex"
chown -R "$test_user:$test_user" "$work"

echo "02-test-as-user: tools/test.sh as $test_user in $work/korvanex"
# A clean environment: the user's own home and nothing of root's.
(cd "$work/korvanex" &&
  setpriv --reuid="$test_id" --regid="$test_id" --clear-groups -- \
    env -i HOME="$work" PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    tools/test.sh)
