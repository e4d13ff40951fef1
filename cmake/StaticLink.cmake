# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# korvanex is linked statically: one file to copy onto a board, and no shared
# C++ runtime to load on every run from the mailer's hook. Sanitizer and fuzz
# builds need their shared runtimes, so they link normally.

option(KORVANEX_STATIC "Link korvanex statically" ON)

if(KORVANEX_STATIC AND NOT KORVANEX_SANITIZE AND NOT KORVANEX_FUZZ AND NOT KORVANEX_DOS
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Without the static C and C++ libraries the link would fail only at build
  # time, on an obscure missing-library line; say what is missing here.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles(
    "#include <cstdio>\n#include <string>\nint main() { std::string s(\"k\"); return std::puts(s.c_str()) < 0; }"
    KORVANEX_STATIC_LINK_WORKS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(NOT KORVANEX_STATIC_LINK_WORKS)
    message(FATAL_ERROR
      "Cannot link statically: the static C and C++ libraries are missing "
      "(on Debian: apt-get install libc6-dev libstdc++-12-dev). "
      "Configure with -DKORVANEX_STATIC=OFF for a dynamically linked korvanex.")
  endif()
  target_link_options(korvanex PRIVATE -static)
  if(NOT WIN32)
    # Each function and object in a section of its own, and the sections
    # nothing calls left out of the link: the static C++ runtime brings much
    # that korvanex never runs, and what is left lies on fewer pages, so a
    # run maps about 30 KiB less of the program.
    target_compile_options(korvanex_core PRIVATE -ffunction-sections -fdata-sections)
    target_compile_options(korvanex PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(korvanex PRIVATE -Wl,--gc-sections)
  endif()
endif()
