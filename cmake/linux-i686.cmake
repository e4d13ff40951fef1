# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# A static korvanex for 32-bit PCs. Debian's i386 compiler and C library
# target the i686, the Pentium Pro and later, without SSE2; the emulator in
# tools/targets.txt is told to be a Pentium II, so an instruction beyond
# that fails the tests.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR i686
  TRIPLE i686-linux-gnu)
