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
#
# Then, with the korvanex that run built, a board set up as a sysop sets
# one up: docs/examples/board-setup.sh run as root, twice, with a user and
# board of this check's own in place of bbs and /srv/bbs and this check's
# user as the mailer's, makes the board's system user and the directories
# it says; the first run is answered as that user in that directory; and
# the command of the cron line, docs/examples/crontab, taken by cron's own
# crontab program, runs as that user in cron's environment with this
# check's copy of docs/examples/stamp-bulletins in place of its path,
# and stamps both bulletins. The board's user, its crontab and its
# directories are removed when the check ends.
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

need_packages git passwd util-linux cron

if ! id -u "$test_user" >/dev/null 2>&1; then
  # An id past UID_MAX, which useradd warns of: no login user gets it.
  useradd --uid "$test_id" --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$test_user" 2>/dev/null
fi
[ "$(id -u "$test_user")" = "$test_id" ] ||
  fail "user $test_user has id $(id -u "$test_user"), not $test_id"

# The board's user of the setup, and the setup's settings as
# docs/examples/board-setup.sh gives them, with what this check puts in
# their place.
board_user=korvanex-bbs
setup_user="user=bbs "
setup_board="board=/srv/bbs "
setup_mailer="mailer=ftn "

# Removes the board's user with its group and crontab, and the scratch
# directory.
cleanup() {
  if id -u "$board_user" >/dev/null 2>&1; then
    crontab -u "$board_user" -r 2>/dev/null || true
    userdel "$board_user" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# Under /tmp, which every user may enter, whatever TMPDIR says.
work=$(mktemp -d -p /tmp)
trap cleanup EXIT
chmod 0755 "$work"
git clone --quiet --no-hardlinks "$korvanex_root" "$work/korvanex"
chown -R "$test_user:$test_user" "$work"

echo "02-test-as-user: tools/test.sh as $test_user in $work/korvanex"
# A clean environment: the user's own home and nothing of root's.
(cd "$work/korvanex" &&
  setpriv --reuid="$test_id" --regid="$test_id" --clear-groups -- \
    env -i HOME="$work" PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    tools/test.sh)

# --- The board a sysop sets up ------------------------------------------

# Runs "$@" as the board's user, in cron's environment: its home, its
# name, PATH=/usr/bin:/bin and /bin/sh.
as_board_user() {
  (cd "$board" &&
    setpriv --reuid="$board_user" --regid="$board_user" --init-groups -- \
      env -i HOME="$board" LOGNAME="$board_user" SHELL=/bin/sh PATH=/usr/bin:/bin "$@")
}

# Writes docs/examples/board-setup.sh to $1 with the check's user, board
# and mailer in place of its settings.
board_setup_script() {
  local setting
  for setting in "$setup_user" "$setup_board" "$setup_mailer"; do
    grep -q "^$setting" docs/examples/board-setup.sh ||
      fail "docs/examples/board-setup.sh does not set $setting"
  done
  sed -e "s|^$setup_user|user=$board_user |" -e "s|^$setup_board|board=$board |" \
    -e "s|^$setup_mailer|mailer=$test_user |" docs/examples/board-setup.sh >"$1"
}

# The directory $1 is owned by the user $2 and its group, mode 755.
check_directory() {
  [ -d "$1" ] || fail "docs/examples/board-setup.sh made no directory $1"
  [ "$(stat -c '%U:%G %a' "$1")" = "$2:$2 755" ] ||
    fail "docs/examples/board-setup.sh made $1 $(stat -c '%U:%G %a' "$1"), not $2:$2 755"
}

# board-setup.sh makes the board's system user, whose home is the board and
# who cannot log in, and the board's directories; a second run changes
# nothing and succeeds.
set_up_board() {
  board="$work/srv/bbs"
  mkdir -p "$work/srv"
  ! id -u "$board_user" >/dev/null 2>&1 || userdel "$board_user"
  board_setup_script "$work/board-setup.sh"
  sh "$work/board-setup.sh" || fail "docs/examples/board-setup.sh failed"
  sh "$work/board-setup.sh" || fail "docs/examples/board-setup.sh failed when run again"
  local entry uid
  entry=$(getent passwd "$board_user") || fail "docs/examples/board-setup.sh made no user"
  uid=$(cut -d: -f3 <<<"$entry")
  [ "$uid" -lt "$(awk '$1 == "UID_MIN" { print $2 }' /etc/login.defs)" ] ||
    fail "docs/examples/board-setup.sh made $board_user a login user (id $uid), not a system one"
  [ "$(cut -d: -f6,7 <<<"$entry")" = "$board:/usr/sbin/nologin" ] ||
    fail "docs/examples/board-setup.sh gave $board_user $(cut -d: -f6,7 <<<"$entry"), not $board:/usr/sbin/nologin"
  check_directory "$board" "$board_user"
  check_directory "$board/text" "$board_user"
  check_directory "$board/netmail" "$test_user"
}

# The first run, answered as the board's user in the board's directory,
# stores the two paths of the bulletins in the text directory.
first_run() {
  korvanex="$work/korvanex/build/test/korvanex"
  printf '%s\n' "$board/text/NEWS.ANS" "$board/text/NEWS.ASC" |
    as_board_user "$korvanex" >/dev/null || fail "the first run as $board_user failed"
  [ "$(cat "$board/KORVANEX.CFG")" = "$board/text/NEWS.ANS"$'\r\n'"$board/text/NEWS.ASC" ] ||
    fail "the first run as $board_user stored another KORVANEX.CFG"
  rm "$board/text/NEWS.ANS" "$board/text/NEWS.ASC"
}

# The cron line, taken by crontab for the board's user, runs its command
# there as cron does; it stamps both bulletins within the run.
run_cron_line() {
  local line command hook="$work/bin/stamp-bulletins" started ended stamp bulletin
  line=$(grep -v '^#' docs/examples/crontab)
  [ "$(wc -l <<<"$line")" -eq 1 ] || fail "docs/examples/crontab holds more than one line"
  crontab -u "$board_user" docs/examples/crontab || fail "crontab refuses docs/examples/crontab"
  crontab -u "$board_user" -r
  command=$(awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' <<<"$line")
  [ "$command" = /usr/local/bin/stamp-bulletins ] ||
    fail "docs/examples/crontab's line runs $command, not /usr/local/bin/stamp-bulletins"
  mkdir -p "$work/bin"
  sed -e "s|^board=/srv/bbs |board=$board |" -e "s|^korvanex=/usr/local/bin/korvanex |korvanex=$korvanex |" \
    docs/examples/stamp-bulletins >"$hook"
  chmod 755 "$hook"
  started=$(date +%s)
  as_board_user /bin/sh -c "${command//\/usr\/local\/bin\/stamp-bulletins/$hook}" ||
    fail "the cron line's command failed as $board_user"
  ended=$(date +%s)
  for bulletin in NEWS.ANS NEWS.ASC; do
    stamp=$(grep -aoE "$stamp_pattern" "$board/text/$bulletin" | head -n 1) ||
      fail "the cron line's command wrote no stamped $bulletin"
    stamp=$(env -u TZ date -d "$stamp" +%s)
    [ "$stamp" -ge "$started" ] && [ "$stamp" -le "$ended" ] ||
      fail "the cron line's command stamped $bulletin outside its run"
  done
}

set_up_board
first_run
run_cron_line
echo "02-test-as-user: docs/examples/board-setup.sh made $board_user and its board;" \
  "the cron line's command stamped both bulletins as $board_user"
