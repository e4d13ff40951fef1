# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Cross-builds korvanex.exe for 64-bit Windows with Debian's MinGW-w64
# (apt-get install g++-mingw-w64-x86-64). The "win32" thread model is used:
# korvanex runs on one thread, so it needs no winpthreads, and with the
# static link the executable depends on Windows' own DLLs alone.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(korvanex_mingw_triple x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER
  NAMES ${korvanex_mingw_triple}-g++-win32 ${korvanex_mingw_triple}-g++
  DOC "MinGW-w64 C++ compiler")
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR
    "No ${korvanex_mingw_triple}-g++ found: apt-get install g++-mingw-w64-x86-64")
endif()

# Libraries and headers come from the MinGW-w64 sysroot only, programs from
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${korvanex_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
