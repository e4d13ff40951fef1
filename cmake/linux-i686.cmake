# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# A static korvanex for 32-bit PCs (apt-get install g++-i686-linux-gnu).
# Debian's i386 compiler and C library target the i686, the Pentium Pro and
# later, without SSE2; the emulator is told to be a Pentium II, so an
# instruction beyond that fails the tests.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  SYSTEM Linux
  PROCESSOR i686
  TRIPLE i686-linux-gnu
  PACKAGE g++-i686-linux-gnu
  EMULATOR qemu-i386-static -cpu pentium2
  DEBIAN_ARCH i386)
