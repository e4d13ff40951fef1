# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# A static korvanex for 64-bit RISC-V Linux: the boards with an RV64GC core
# (SiFive U54 and later: HiFive Unmatched, VisionFive 2, Milk-V, Lichee).
# Debian's riscv64 compiler and C library target RV64GC, the instructions
# of the SiFive U54, which the emulator in tools/targets.txt is told to be:
# qemu then refuses anything newer, such as the bit-manipulation or vector
# extensions.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR riscv64
  TRIPLE riscv64-linux-gnu)
