# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Usage: awk -v architecture=ARCH -v maintainer="Name <address>" -v size=KIB -f tools/deb-control.awk BUILD/debian/control
#
# Reads the control file CMake wrote into a build (cmake/debian/control.in
# with what CMake knows filled in) and writes the package's DEBIAN/control
# to standard output: the comment lines dropped, and the fields left empty
# there, Architecture, Maintainer and Installed-Size (in KiB), given the
# values passed.

/^#/ { next }
/^Architecture: *$/ { print "Architecture: " architecture; next }
/^Maintainer: *$/ { print "Maintainer: " maintainer; next }
/^Installed-Size: *$/ { print "Installed-Size: " size; next }
{ print }
