# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Builds that give the same bytes wherever the checkout lies and whenever it
# is built, for every target and every platform (the Windows cross build
# included), so that a release can be rebuilt and compared byte for byte:
# - the source and build directories are written into objects as relative
#   names (__FILE__, debug information), never as this machine's paths;
# - the Windows linker leaves the link time out of the .exe header.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The build directory is named after the source directory's map, so that
  # it wins for a build tree that lies inside the checkout.
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()
