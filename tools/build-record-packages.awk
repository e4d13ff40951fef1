# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Usage: dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Architecture}\t${Version}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
#   LC_ALL=C awk -F '\t' -v roots="NAME..." -v native="$(dpkg --print-architecture)" -f tools/build-record-packages.awk
#
# Reads dpkg-query's rows of every package it knows, in the form above,
# and writes the packages of the build record's Installed-Build-Depends:
# the installed packages named in roots (separated by blanks) and every
# installed package they depend on, directly or not, alternatives and
# virtual packages resolved to what is installed; one "name (= version)" a
# line, in the order found (tools/release.sh sorts them). Only packages of
# the native architecture and of "all" count. A root that is not installed
# is named on standard error, and the status is 1.

# Queues the installed package called name, or every installed provider
# of it.
function want(name,  count, providers, i) {
  if (name in version) {
    if (!(name in seen)) { seen[name] = 1; queue[++queued] = name }
  } else if (name in provided) {
    count = split(provided[name], providers, " ")
    for (i = 1; i <= count; i++) want(providers[i])
  }
}

# An installed package: its version, what it depends on and what it
# provides.
$1 ~ /^ii/ && ($3 == native || $3 == "all") {
  version[$2] = $4
  depends[$2] = $6
  count = split($5, provides, ",")
  for (i = 1; i <= count; i++) {
    name = provides[i]
    sub(/^ +/, "", name)
    sub(/[ :(].*/, "", name)
    if (name != "") provided[name] = provided[name] " " $2
  }
}

# The roots, then breadth first everything the queued packages depend on.
END {
  count = split(roots, names, " ")
  for (i = 1; i <= count; i++) {
    if (!(names[i] in version)) { print "not installed: " names[i] > "/dev/stderr"; exit 1 }
    want(names[i])
  }
  for (next_one = 1; next_one <= queued; next_one++) {
    count = split(depends[queue[next_one]], wanted, /[,|]/)
    for (i = 1; i <= count; i++) {
      name = wanted[i]
      sub(/\(.*\)/, "", name)
      gsub(/[ \t]/, "", name)
      sub(/:.*/, "", name)
      if (name != "") want(name)
    }
  }
  for (i = 1; i <= queued; i++) print queue[i] " (= " version[queue[i]] ")"
}
