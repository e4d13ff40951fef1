# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# What every cross toolchain file of korvanex does, told by the file which
# target it builds for. Included from cmake/<target>.cmake only:
#
#   korvanex_cross_toolchain(
#     SYSTEM Linux|Windows     CMAKE_SYSTEM_NAME of the target
#     PROCESSOR <name>         CMAKE_SYSTEM_PROCESSOR of the target
#     TRIPLE <triple>          the GNU triple: compiler prefix, sysroot /usr/<triple>
#     PACKAGE <package>        the Debian package that brings the compiler
#     [COMPILERS <name>...]    compiler names to try first (else <triple>-g++)
#     [FLAGS <flag>...]        compile and link flags that pick the instruction set
#     [EMULATOR <command>...]  runs the target's programs on this machine
#     [DEBIAN_ARCH <arch>]     the Architecture of a Debian package of the build)
#
# The emulator becomes CMAKE_CROSSCOMPILING_EMULATOR, cached, so ctest runs
# the cross-built unit tests through it and the CI scripts read it from the
# build's CMakeCache.txt instead of repeating it.

macro(korvanex_cross_toolchain)
  cmake_parse_arguments(korvanex_cross "" "SYSTEM;PROCESSOR;TRIPLE;PACKAGE;DEBIAN_ARCH"
    "COMPILERS;FLAGS;EMULATOR" ${ARGN})

  set(CMAKE_SYSTEM_NAME ${korvanex_cross_SYSTEM})
  set(CMAKE_SYSTEM_PROCESSOR ${korvanex_cross_PROCESSOR})

  find_program(CMAKE_CXX_COMPILER
    NAMES ${korvanex_cross_COMPILERS} ${korvanex_cross_TRIPLE}-g++
    DOC "C++ compiler for ${korvanex_cross_TRIPLE}")
  if(NOT CMAKE_CXX_COMPILER)
    message(FATAL_ERROR
      "No ${korvanex_cross_TRIPLE}-g++ found: apt-get install ${korvanex_cross_PACKAGE}")
  endif()
  # korvanex is C++ only, but GoogleTest's build also asks for a C compiler
  # (to look for threads): the same compiler's C driver, never the host's.
  string(REPLACE "g++" "gcc" korvanex_cross_c_compiler "${CMAKE_CXX_COMPILER}")
  set(CMAKE_C_COMPILER "${korvanex_cross_c_compiler}")

  # The flags go into every compile and link line, the test programs' and
  # GoogleTest's included, so nothing is built for another processor.
  list(JOIN korvanex_cross_FLAGS " " CMAKE_CXX_FLAGS_INIT)
  set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")

  if(korvanex_cross_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${korvanex_cross_EMULATOR}" CACHE STRING
      "Runs ${korvanex_cross_TRIPLE} programs on this machine")
  endif()

  # `cpack -G DEB` in the build directory names and marks the package for
  # the target, not for the machine that built it.
  if(korvanex_cross_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${korvanex_cross_DEBIAN_ARCH})
  endif()

  # Libraries and headers come from the target's sysroot only, programs
  # from the build machine.
  set(CMAKE_FIND_ROOT_PATH /usr/${korvanex_cross_TRIPLE})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
