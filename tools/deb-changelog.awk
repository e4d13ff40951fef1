# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Usage: LC_ALL=C awk -v maintainer="Name <address>" -f tools/deb-changelog.awk CHANGELOG.md
#
# Reads CHANGELOG.md (Keep a Changelog) and writes it as a Debian changelog
# to standard output: one entry per released version ("## [1.2.3] -
# YYYY-MM-DD"; the unreleased section is left out), its items wrapped at 78
# columns, each item's section named unless it is "Added", signed by the
# maintainer with the release date in RFC 5322 form (from date -u -R).

# Prints the item gathered so far as "  * ", wrapped at 78 columns with the
# lines after the first indented by four.
function flush_item(  words, n, i, line) {
  if (item == "") return
  n = split(item, words, " ")
  line = "  *"
  for (i = 1; i <= n; i++) {
    if (length(line) + 1 + length(words[i]) > 78) { print line; line = "   " }
    line = line " " words[i]
  }
  print line
  item = ""
}

# Ends the entry of the version being read, if any, with its signature line.
function flush_entry(  cmd, when) {
  flush_item()
  if (version == "") return
  cmd = "date -u -R -d " date
  cmd | getline when
  close(cmd)
  print ""
  print " -- " maintainer "  " when
  version = ""
}

# A version's heading: a released one starts an entry.
/^## \[/ {
  flush_entry()
  if ($0 !~ /^## \[[0-9][^]]*\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/) next
  version = substr($2, 2, length($2) - 2)
  date = $4
  if (entries++) print ""
  print "korvanex (" version ") unstable; urgency=medium"
  print ""
  next
}
# Everything before the first released version.
version == "" { next }
# A section (Added, Fixed, ...) names the items below it.
/^### / { flush_item(); section = substr($0, 5); next }
# An item, and the indented lines that continue it.
/^- / {
  flush_item()
  item = substr($0, 3)
  if (section != "Added") item = section ": " item
  next
}
/^  +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
/^$/ { flush_item(); next }
END { flush_entry() }
