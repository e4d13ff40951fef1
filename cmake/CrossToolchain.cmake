# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# What every cross toolchain file of korvanex does, told by the file which
# target it builds for. Included from cmake/<target>.cmake only:
#
#   korvanex_cross_toolchain(
#     PROCESSOR <name>         CMAKE_SYSTEM_PROCESSOR of the target
#     TRIPLE <triple>          the GNU triple: compiler prefix, sysroot /usr/<triple>
#     [COMPILERS <name>...]    compiler names to try first (else <triple>-g++)
#     [FLAGS <flag>...]        compile and link flags that pick the instruction set)
#
# The target's row in tools/targets.txt, found by the toolchain file's name
# (cmake/Targets.cmake reads it), gives its system, the Debian packages of
# its compiler and its emulator. The emulator becomes
# CMAKE_CROSSCOMPILING_EMULATOR, cached, so ctest runs the cross-built unit
# tests through it.
include("${CMAKE_CURRENT_LIST_DIR}/Targets.cmake")

macro(korvanex_cross_toolchain)
  cmake_parse_arguments(korvanex_cross "" "PROCESSOR;TRIPLE"
    "COMPILERS;FLAGS" ${ARGN})

  get_filename_component(korvanex_cross_target "${CMAKE_CURRENT_LIST_FILE}" NAME_WE)
  korvanex_target_row(${korvanex_cross_target} korvanex_cross)
  # The first of the row's emulators, when it names several.
  string(REGEX REPLACE ",.*" "" korvanex_cross_emulator "${korvanex_cross_emulator}")
  separate_arguments(korvanex_cross_emulator UNIX_COMMAND "${korvanex_cross_emulator}")
  # A runner of the checkout's own (tools/...) by its absolute path: the
  # tests start it from their scratch directories.
  list(GET korvanex_cross_emulator 0 korvanex_cross_runner)
  if(korvanex_cross_runner MATCHES "^tools/")
    get_filename_component(korvanex_cross_runner
      "${CMAKE_CURRENT_LIST_DIR}/../${korvanex_cross_runner}" ABSOLUTE)
    list(REMOVE_AT korvanex_cross_emulator 0)
    list(INSERT korvanex_cross_emulator 0 "${korvanex_cross_runner}")
  endif()

  # CMake's name of the table's system.
  if(korvanex_cross_system STREQUAL "linux")
    set(CMAKE_SYSTEM_NAME Linux)
  elseif(korvanex_cross_system STREQUAL "windows")
    set(CMAKE_SYSTEM_NAME Windows)
  elseif(korvanex_cross_system STREQUAL "dos")
    # CMake knows no DOS: a system of its own, built by cmake/Dos.cmake.
    set(CMAKE_SYSTEM_NAME Generic)
    set(KORVANEX_DOS ON)
  else()
    message(FATAL_ERROR
      "tools/targets.txt gives ${korvanex_cross_target} the system "
      "${korvanex_cross_system}, which cmake/CrossToolchain.cmake does not know")
  endif()
  set(CMAKE_SYSTEM_PROCESSOR ${korvanex_cross_PROCESSOR})

  find_program(CMAKE_CXX_COMPILER
    NAMES ${korvanex_cross_COMPILERS} ${korvanex_cross_TRIPLE}-g++
    DOC "C++ compiler for ${korvanex_cross_TRIPLE}")
  if(NOT CMAKE_CXX_COMPILER)
    message(FATAL_ERROR
      "No ${korvanex_cross_TRIPLE}-g++ found: apt-get install ${korvanex_cross_packages}")
  endif()
  # korvanex is C++ only, but GoogleTest's build also asks for a C compiler
  # (to look for threads): the same compiler's C driver, never the host's.
  string(REPLACE "g++" "gcc" korvanex_cross_c_compiler "${CMAKE_CXX_COMPILER}")
  set(CMAKE_C_COMPILER "${korvanex_cross_c_compiler}")

  # The flags go into every compile and link line, the test programs' and
  # GoogleTest's included, so nothing is built for another processor.
  list(JOIN korvanex_cross_FLAGS " " CMAKE_CXX_FLAGS_INIT)
  set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")

  set(CMAKE_CROSSCOMPILING_EMULATOR "${korvanex_cross_emulator}" CACHE STRING
    "Runs ${korvanex_cross_TRIPLE} programs on this machine")

  # Libraries and headers come from the target's sysroot only, programs
  # from the build machine.
  set(CMAKE_FIND_ROOT_PATH /usr/${korvanex_cross_TRIPLE})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
