# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Installation into the usual places of a Unix system, and the Debian package
# built from the same install rules (`cpack -G DEB` in the build directory).
include(GNUInstallDirs)

install(TARGETS korvanex RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/korvanex.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(CPACK_PACKAGE_NAME "korvanex")
set(CPACK_PACKAGE_VENDOR "Korvanex developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvanex rewrites the two last-netmail-transfer bulletins of a bulletin\
 board system each time it runs: an ANSI colour picture and a plain CP437 one,\
 both a city skyline whose antenna mast carries the date and time of the run.\
 Run it from the mailer's after-session hook so that callers always see when\
 mail last moved.")
# A placeholder address that can only ever mean this machine: the package has
# no public maintainer address.
set(CPACK_PACKAGE_CONTACT "Korvanex developers <korvanex@localhost>")
# The installed program carries no symbols: it is copied onto boards, not
# debugged there.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR "ZIP")
else()
  set(CPACK_GENERATOR "DEB")
endif()

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "comm")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# korvanex_1.0.0_amd64.deb: name, version and the architecture that
# dpkg --print-architecture reports.
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# Dependencies come from dpkg-shlibdeps: none for the static default build,
# the C and C++ runtimes when built with -DKORVANEX_STATIC=OFF.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
