#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The main job as a sysop runs it: two binkd nodes from Debian's package on
# 127.0.0.1, each with its own port, inbound and outbound and a password
# for the other, and the receiving node set up as the README says, with the
# hook script and the `exec` line a sysop copies, docs/examples/
# stamp-bulletins and docs/examples/binkd.cfg. Three netmail sessions:
#   - the packet arrives, binkd logs the hook's rc=0, and both bulletins
#     carry a stamp inside the session's time window;
#   - a second session moves the stamp on;
#   - with the ASCII bulletin's path a directory, binkd logs a non-zero rc
#     and the hook's log holds korvanex's own line.
# Everything lies in a scratch directory; binkd runs as the package's user
# ftn when the check runs as root, and is stopped by its process id. Past
# the package installs the check is bounded to a minute.
#
# The hook script logs with logger, which on a machine without a system log
# (no /dev/log) exits 0 and drops the line. A logger of the check's own, put
# first in binkd's PATH, appends each line to a file instead, as
# "tag: line": the script runs as written, and only where its lines go is
# changed, without starting a system log that the whole machine would see.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/../.."
source tools/helpers.sh

# What the functions share, set by the steps at the bottom: scratch, the
# scratch directory, with node (the two nodes' files), board (the
# bulletins and KORVANEX.CFG), hook (the check's copy of the hook script) and
# hook_log (what it logs) in it; korvanex, the program built there;
# as_node, the command that runs binkd and the hook as the nodes' user;
# exec_line, the receiver's exec line; binkd_env, binkd's environment;
# binkd_pid and receiver_log, the receiving binkd's process id and log.

# Runs the check again under timeout, so that everything past the package
# installs ends within a minute.
bound_to_a_minute() {
  if [ -z "${KORVANEX_BINKD_BOUNDED:-}" ]; then
    KORVANEX_BINKD_BOUNDED=1 exec timeout --kill-after=5 60 bash "$self" "$@"
  fi
}

# Makes the scratch directory; when the check ends the receiving binkd is
# stopped and the directory removed, and a timeout or a signal fails it.
make_scratch() {
  scratch=$(mktemp -d)
  binkd_pid=""
  trap cleanup EXIT
  trap 'fail "stopped after a minute, or by a signal"' TERM INT
  node="$scratch/node"
  board="$scratch/board"
  hook="$scratch/stamp-bulletins"
  hook_log="$scratch/hook.log"
  mkdir -p "$node" "$board" "$scratch/bin"
}

# Stops the receiving binkd, if started, and removes the scratch directory.
cleanup() {
  if [ -n "$binkd_pid" ]; then
    kill "$binkd_pid" 2>/dev/null || true
    wait "$binkd_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}

# Sets as_node: binkd and the hook run as ftn under root, else as the user
# running this.
choose_node_user() {
  as_node=()
  if [ "$(id -u)" -eq 0 ]; then
    as_node=(setpriv --reuid=ftn --regid=ftn --init-groups --)
  fi
}

# Builds korvanex in the scratch directory.
build_korvanex() {
  scratch_build release "$scratch/build" korvanex
  korvanex="$scratch/build/korvanex"
}

# The hook script and binkd's exec line a sysop copies.
hook_example=docs/examples/stamp-bulletins
exec_example=docs/examples/binkd.cfg

# Writes the hook script to $hook, with its two settings pointed at this
# check's board and korvanex.
install_hook() {
  grep -q '^#!/bin/sh$' "$hook_example" || fail "$hook_example does not start with #!/bin/sh"
  sed -e "s|^board=/srv/bbs |board=$board |" \
    -e "s|^korvanex=/usr/local/bin/korvanex |korvanex=$korvanex |" "$hook_example" >"$hook"
  { grep -q "^board=$board " "$hook" && grep -q "^korvanex=$korvanex " "$hook"; } ||
    fail "$hook_example does not set board=/srv/bbs and korvanex=/usr/local/bin/korvanex"
  chmod 755 "$hook"
}

# Sets exec_line to the exec line of binkd's example, its one line that is
# no comment, with the script's path pointed at this check's copy.
take_exec_line() {
  exec_line=$(grep -v '^#' "$exec_example")
  [[ "$exec_line" == 'exec '* ]] && [ "$(wc -l <<<"$exec_line")" -eq 1 ] ||
    fail "$exec_example holds no one exec line: $exec_line"
  [[ "$exec_line" == *'"/usr/local/bin/stamp-bulletins"'* ]] ||
    fail "$exec_example's exec line does not run /usr/local/bin/stamp-bulletins: $exec_line"
  exec_line=${exec_line//\/usr\/local\/bin\/stamp-bulletins/$hook}
}

# Writes the check's own logger into $scratch/bin, first in binkd's PATH,
# and empties $hook_log, where it appends what it is given.
install_logger() {
  cat >"$scratch/bin/logger" <<EOF
#!/bin/sh
# logger -t TAG [MESSAGE...]: appends "TAG: MESSAGE", or one such line for
# each line of standard input, to the check's log of the hook.
tag=logger
while [ \$# -gt 0 ]; do
  case \$1 in
    -t) tag=\$2; shift 2 ;;
    --) shift; break ;;
    -*) shift ;;
    *) break ;;
  esac
done
if [ \$# -gt 0 ]; then
  printf '%s: %s\n' "\$tag" "\$*" >>"$hook_log"
else
  while IFS= read -r line; do printf '%s: %s\n' "\$tag" "\$line" >>"$hook_log"; done
fi
EOF
  chmod 755 "$scratch/bin/logger"
  : >"$hook_log"
}

# Puts the example KORVANEX.CFG on the board, and starts the list of the
# packets the receiver has taken in, empty.
prepare_board() {
  : >"$scratch/inbound"
  example_config "$board"
}

# A free TCP port above 20000 on this machine.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -Htln "sport = :$port" | grep -q . || break
  done
  echo "$port"
}

# Writes the configuration of the node named $1, FTN address 2:5047/$2,
# listening on port $3; the lines after $3 are added (its link, its exec).
node_config() {
  local name=$1 number=$2 port=$3 dir="$node/$1"
  shift 3
  mkdir -p "$dir/inbound" "$dir/insecure" "$dir/outbound"
  {
    echo "log $dir/binkd.log"
    echo "loglevel 4"
    echo "domain fidonet $dir/outbound 2"
    echo "address 2:5047/$number@fidonet"
    echo "sysname \"korvanex check $name\""
    echo "sysop \"korvanex check\""
    echo "location \"loopback\""
    echo "nodeinfo 115200,TCP,BINKP"
    echo "iport $port"
    echo "pid-file $dir/binkd.pid"
    echo "inbound $dir/inbound"
    echo "inbound-nonsecure $dir/insecure"
    printf '%s\n' "$@"
  } >"$node/$name.cfg"
}

# Configures the receiving node 2:5047/1, which runs the hook, and the
# sending node 2:5047/2, each on a port of its own, and gives the scratch
# directory to the nodes' user.
configure_nodes() {
  local receiver_port sender_port
  receiver_port=$(free_port)
  sender_port=$(free_port)
  [ "$sender_port" != "$receiver_port" ] || sender_port=$((receiver_port + 1))
  node_config receiver 1 "$receiver_port" \
    "node 2:5047/2@fidonet - korvanex-secret" "$exec_line"
  node_config sender 2 "$sender_port" \
    "node 2:5047/1@fidonet 127.0.0.1:$receiver_port korvanex-secret"
  [ ${#as_node[@]} -eq 0 ] || chown -R ftn:ftn "$scratch"
  chmod 755 "$scratch"
}

# Waits up to $3 seconds for the file $1 to hold at least $2 lines that match
# the extended regular expression $4.
wait_for_lines() {
  local file=$1 count=$2 seconds=$3 pattern=$4 i found
  for ((i = 0; i < seconds * 10; ++i)); do
    found=$(grep -Ec -- "$pattern" "$file" 2>/dev/null || true)
    [ "${found:-0}" -ge "$count" ] && return 0
    kill -0 "$binkd_pid" 2>/dev/null || fail "the receiving binkd has ended; its log: $(tail -n 5 "$file" 2>/dev/null)"
    sleep 0.1
  done
  return 1
}

# Starts the receiving binkd as a server in binkd's environment (the
# check's logger first, and the stamps in UTC), and waits until it
# listens, with its process id in its pid-file and as the nodes' user.
start_receiver() {
  binkd_env=(env -i "PATH=$scratch/bin:/usr/sbin:/usr/bin:/sbin:/bin" TZ=UTC)
  "${as_node[@]}" "${binkd_env[@]}" binkd -s -q "$node/receiver.cfg" \
    >"$node/receiver.out" 2>&1 &
  binkd_pid=$!
  receiver_log="$node/receiver/binkd.log"
  wait_for_lines "$receiver_log" 1 10 'servmgr started' ||
    fail "the receiving binkd did not start; its log: $(tail -n 5 "$receiver_log" 2>/dev/null)"
  [ "$(cat "$node/receiver/binkd.pid")" = "$binkd_pid" ] ||
    fail "the receiving binkd's pid-file does not hold its process id $binkd_pid"
  [ ${#as_node[@]} -eq 0 ] || [ "$(ps -o user= -p "$binkd_pid")" = ftn ] ||
    fail "the receiving binkd does not run as ftn"
}

# The stamp in the bulletin $1 as seconds since the epoch.
stamp_of() {
  local stamp
  stamp=$(grep -aoE "$stamp_pattern" "$1" | head -n 1) ||
    fail "$1 holds no stamp"
  TZ=UTC date -d "$stamp" +%s
}

# The netmail every session sends: a type 2 packet from 2:5047/2 to 2:5047/1
# holding one private message (see .ci/fixtures/README.md).
netmail_packet=$korvanex_root/.ci/fixtures/netmail.pkt

# One session: queues a netmail packet for the receiver, lets the sender
# poll it, and waits for the receiving binkd to log the hook's status, the
# session's number $1 in its log. Sets started and ended, the session's
# time window in seconds since the epoch, and rc, the status logged.
session() {
  local number=$1 packet
  packet="$node/sender/outbound/$(printf '%04x%04x' 5047 1).out"
  # binkd skips a packet without messages: the fixture holds one.
  cp "$netmail_packet" "$packet"
  [ ${#as_node[@]} -eq 0 ] || chown ftn:ftn "$packet"
  cp "$packet" "$scratch/sent.pkt"
  started=$(date +%s)
  "${as_node[@]}" "${binkd_env[@]}" timeout 20 binkd -p -q -P 2:5047/1@fidonet "$node/sender.cfg" \
    >>"$node/sender.out" 2>&1 ||
    fail "session $number: the sending binkd failed; its log: $(tail -n 5 "$node/sender/binkd.log")"
  [ ! -e "$packet" ] || fail "session $number: the packet is still queued at the sender"
  wait_for_lines "$receiver_log" "$number" 15 '\] rc=-?[0-9]+$' ||
    fail "session $number: the receiving binkd logged no status of the hook; its log: $(tail -n 5 "$receiver_log")"
  ended=$(date +%s)
  rc=$(grep -Eo '\] rc=-?[0-9]+$' "$receiver_log" | sed -n "${number}p")
  rc=${rc#*=}
  [ "$(grep -c "\] Running $hook\$" "$receiver_log")" -eq "$number" ] ||
    fail "session $number: binkd did not log running $hook once for the session"
  local arrived
  arrived=$(find "$node/receiver/inbound" -name '*.pkt' | sort | comm -13 "$scratch/inbound" -)
  [ -n "$arrived" ] || fail "session $number: no packet arrived in the receiver's inbound"
  [ "$(wc -l <<<"$arrived")" -eq 1 ] || fail "session $number: more than one packet arrived: $arrived"
  cmp -s "$arrived" "$scratch/sent.pkt" || fail "session $number: $arrived is not the packet sent"
  printf '%s\n' "$arrived" | sort -m - "$scratch/inbound" >"$scratch/inbound.new"
  mv "$scratch/inbound.new" "$scratch/inbound"
}

# Checks that both bulletins carry a stamp within the last session's window
# and sets stamp to it.
check_stamps() {
  local number=$1 ansi ascii
  ansi=$(stamp_of "$board/NEWS.ANS")
  ascii=$(stamp_of "$board/NEWS.ASC")
  [ "$ansi" = "$ascii" ] || fail "session $number: NEWS.ANS and NEWS.ASC carry different stamps"
  [ "$ansi" -ge "$started" ] && [ "$ansi" -le "$ended" ] ||
    fail "session $number: the stamp $(TZ=UTC date -d "@$ansi") lies outside the session, $(TZ=UTC date -d "@$started") to $(TZ=UTC date -d "@$ended")"
  stamp=$ansi
}

# Two sessions in which korvanex succeeds: binkd logs rc=0 for each, each
# stamps both bulletins within its own window, the second moves the stamp
# on, and the hook logs nothing.
check_good_sessions() {
  local first
  session 1
  [ "$rc" = 0 ] || fail "session 1: binkd logged rc=$rc for the hook, not rc=0"
  check_stamps 1
  first=$stamp

  # binkd names a sent .out by the time: a second between two sessions keeps
  # the second packet from taking the first one's name.
  sleep 1
  session 2
  [ "$rc" = 0 ] || fail "session 2: binkd logged rc=$rc for the hook, not rc=0"
  check_stamps 2
  [ "$stamp" -gt "$first" ] || fail "session 2 did not move the stamp on"
  [ ! -s "$hook_log" ] || fail "the hook logged lines for good runs: $(cat "$hook_log")"
}

# A session with the ASCII bulletin's path a directory, which korvanex
# cannot open: binkd logs a non-zero rc, and the hook's log holds
# korvanex's own line.
check_failed_session() {
  rm "$board/NEWS.ASC"
  mkdir "$board/NEWS.ASC"
  [ ${#as_node[@]} -eq 0 ] || chown ftn:ftn "$board/NEWS.ASC"
  sleep 1
  session 3
  [ "$rc" != 0 ] || fail "session 3: binkd logged rc=0 for a hook whose bulletin failed"
  grep -qxF "korvanex: Error opening the ASCII bulletin NEWS.ASC: Is a directory" "$hook_log" ||
    fail "session 3: the hook's log lacks korvanex's own line; it holds: $(cat "$hook_log")"
}

# --- The check -----------------------------------------------------------

need_packages binkd g++ cmake make util-linux iproute2 procps
bound_to_a_minute "$@"
make_scratch
choose_node_user
build_korvanex
install_hook
take_exec_line
install_logger
prepare_board
configure_nodes
start_receiver
check_good_sessions
check_failed_session

echo "35-binkd: three sessions: packets delivered, bulletins stamped in each, rc=$rc logged for a failed one"
