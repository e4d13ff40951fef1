# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Sourced by tools/release.sh and tools/deb.sh: the release time and the
# archives made from staged trees so that the same tree gives the same bytes
# on every machine, whatever its umask, clock, user or file system order.

# Exports SOURCE_DATE_EPOCH, the time every released file carries: the time
# of the last commit of the checkout at $1 unless it is already set. Fails
# when it is not set and $1 is no git checkout.
set_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$1" log -1 --format=%ct 2>/dev/null) || return 1
  fi
  export SOURCE_DATE_EPOCH
}

# Gives the tree at $1 fixed modes (0755 for directories and programs, 0644
# for everything else) and SOURCE_DATE_EPOCH as every entry's time.
normalise_tree() {
  local tree=$1
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -perm /111 -exec chmod 0755 {} +
  find "$tree" -type f ! -perm /111 -exec chmod 0644 {} +
  find "$tree" -exec touch -h -d "@${SOURCE_DATE_EPOCH}" {} +
}

# Writes the tree $2 (a name inside the directory $1) into the gzipped tar
# $3: entries sorted by name, owned by 0:0 with no user names, one time for
# all, no access or change times, and gzip without name or time.
reproducible_tar() {
  local dir=$1 name=$2 out=$3
  normalise_tree "$dir/$name"
  LC_ALL=C tar -C "$dir" --create --sort=name --format=posix \
    --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    --mtime="@${SOURCE_DATE_EPOCH}" --owner=0 --group=0 --numeric-owner \
    --file=- "$name" | gzip -9n >"$out"
}

# Writes the tree $2 (a name inside the directory $1) into the zip $3:
# entries sorted by name, times in UTC, no extra Unix fields (owners, access
# times).
reproducible_zip() {
  local dir=$1 name=$2 out=$3
  normalise_tree "$dir/$name"
  rm -f "$out"
  (cd "$dir" && find "$name" -print | LC_ALL=C sort |
    TZ=UTC zip -q -X -9 "$out" -@)
}
