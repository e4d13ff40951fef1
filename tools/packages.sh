# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Sourced by the build, test and CI scripts: need_packages installs the
# Debian packages that are not there yet, updating the package lists once
# first, through sudo when not run as root. Another apt run in progress is
# waited for rather than failed on.
need_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing ${missing[*]}"
  if [ -z "${KORVANEX_APT_UPDATED:-}" ]; then
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    export KORVANEX_APT_UPDATED=1
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# need_architecture adds a foreign Debian architecture (i386 for wine32, say)
# when dpkg does not know it yet, so that need_packages can install its
# packages ("wine32:i386"); the package lists are updated again for it.
need_architecture() {
  local arch=$1
  [ "$arch" = "$(dpkg --print-architecture)" ] && return 0
  dpkg --print-foreign-architectures | grep -qx "$arch" && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Adding the Debian architecture ${arch}"
  "${sudo[@]}" dpkg --add-architecture "$arch"
  unset KORVANEX_APT_UPDATED
}
