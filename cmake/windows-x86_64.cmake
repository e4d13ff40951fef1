# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# korvanex.exe for 64-bit Windows 10 and 11, cross-built with Debian's
# MinGW-w64. The "win32" thread model is used: korvanex runs on one thread,
# so it needs no winpthreads, and with the static link the executable
# depends on Windows' own DLLs alone.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR x86_64
  TRIPLE x86_64-w64-mingw32
  COMPILERS x86_64-w64-mingw32-g++-win32)
