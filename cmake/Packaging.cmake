# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Installation into the usual places of a Unix system, and what tools/deb.sh
# needs to build the Debian package from the same install rules: the package
# holds exactly what `cmake --install` puts in place, plus Debian's own files.
include(GNUInstallDirs)

# The release program carries no symbols: it is copied onto boards, not
# debugged there. Stripped when linked, the file in the build tree is the
# one that is installed, packaged and archived, byte for byte.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(korvanex PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

install(TARGETS korvanex RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(UNIX)
  # The installed manual page is docs/korvanex.1 with the program's name and
  # version in its .Os line, which the source leaves empty as mandoc's lint
  # asks; it is installed compressed, as Debian asks, and gzip -n keeps the
  # file's name and time out of the compressed bytes.
  set(man_source "${PROJECT_SOURCE_DIR}/docs/korvanex.1")
  set(man_page "${PROJECT_BINARY_DIR}/man/korvanex.1")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${man_source}")
  file(READ "${man_source}" page)
  string(REGEX REPLACE "\n\\.Os\n" "\n.Os Korvanex ${PROJECT_VERSION}\n" page "${page}")
  if(NOT page MATCHES "\n\\.Os Korvanex ${PROJECT_VERSION}\n")
    message(FATAL_ERROR "docs/korvanex.1 has no empty .Os line to carry the version")
  endif()
  file(WRITE "${man_page}.tmp" "${page}")
  file(COPY_FILE "${man_page}.tmp" "${man_page}" ONLY_IF_DIFFERENT)
  file(REMOVE "${man_page}.tmp")
  find_program(KORVANEX_GZIP gzip REQUIRED)
  add_custom_command(
    OUTPUT "${man_page}.gz"
    COMMAND "${KORVANEX_GZIP}" -9nkf "${man_page}"
    DEPENDS "${man_page}"
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(manual-page ALL DEPENDS "${man_page}.gz")
  install(FILES "${man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# Every install writes its list of the files it put in place to the build
# directory, last. The list a `sudo cmake --install` left there belongs to
# root, and writing it anew would stop the next install as the directory's
# own user (`--prefix ~/.local`): it is removed first, which that user may.
install(CODE "file(REMOVE \"${PROJECT_BINARY_DIR}/install_manifest.txt\")")

# The package's maintainer, "Name <address>". Left empty, tools/deb.sh takes
# DEBFULLNAME and DEBEMAIL from its environment, as Debian's tools do.
set(KORVANEX_MAINTAINER "" CACHE STRING
  "Maintainer of the Debian package, \"Name <address>\" (default: DEBFULLNAME <DEBEMAIL>)")

# The version every release file is named after, and the package's control
# file with what CMake knows filled in; tools/deb.sh fills in the fields left
# empty.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/VERSION" CONTENT "${PROJECT_VERSION}\n")
configure_file("${PROJECT_SOURCE_DIR}/cmake/debian/control.in"
               "${PROJECT_BINARY_DIR}/debian/control" @ONLY)
