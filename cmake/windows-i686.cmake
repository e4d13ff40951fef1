# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# korvanex.exe for 32-bit Windows 10 (and 32-bit programs on 64-bit
# Windows), cross-built with Debian's MinGW-w64. The same "win32" thread
# model and static link as the 64-bit build: Windows' own DLLs alone.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR x86
  TRIPLE i686-w64-mingw32
  COMPILERS i686-w64-mingw32-g++-win32)
