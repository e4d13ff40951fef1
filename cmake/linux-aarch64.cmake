# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# A static korvanex for 64-bit ARM Linux: Raspberry Pi 3, 4 and 5 with a
# 64-bit system, ARM servers. Debian's compiler and C library target
# ARMv8.0, the Cortex-A53 of the Raspberry Pi 3, which the emulator in
# tools/targets.txt is told to be.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR aarch64
  TRIPLE aarch64-linux-gnu)
