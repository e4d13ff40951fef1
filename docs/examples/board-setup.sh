#!/bin/sh
# The board's user and directories, made once before the first run, as
# root: sudo sh board-setup.sh
set -e
user=bbs          # the board's own user, who runs korvanex
board=/srv/bbs    # the board's directory, which holds KORVANEX.CFG
mailer=ftn        # binkd's user, made by Debian's binkd package

id -u "$user" >/dev/null 2>&1 ||
    useradd --system --home-dir "$board" --shell /usr/sbin/nologin "$user"
install -d -o "$user" -g "$user" -m 755 "$board" "$board/text"
# binkd runs the hook as its own user: a directory of that user's own, for
# its KORVANEX.CFG and bulletins (binkd-drop-in.conf lets binkd write it).
# Nothing is made without that user, for a mailer that runs as the board's.
if id -u "$mailer" >/dev/null 2>&1; then
    install -d -o "$mailer" -g "$mailer" -m 755 "$board/netmail"
fi
