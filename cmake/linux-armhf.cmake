# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# A static korvanex for 32-bit ARM Linux that runs on every Raspberry Pi:
# the ARM1176 (ARMv6 with VFPv2) of the Zero and 1 and everything later, so
# the 32-bit Raspberry Pi OS ("armhf") on any model.
#
# Debian's armhf compiler and its static C library are ARMv7 (Thumb-2,
# VFPv3) and die with "Illegal instruction" on the ARM1176. Debian's armel
# compiler is used (its package in tools/targets.txt): its C and C++
# libraries are ARMv5TE, which every ARMv6 and later core runs. Our own code
# is built for the ARM1176 itself, ARMv6 with the VFP, keeping the armel
# calling convention (softfp: floating-point arguments in core registers),
# so it links with those libraries. A static program never meets the
# system's own libraries, so the hard-float calling convention of the armhf
# system it runs on does not matter to it.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR armv6l
  TRIPLE arm-linux-gnueabi
  FLAGS -march=armv6 -mfpu=vfp -mfloat-abi=softfp -mtune=arm1176jzf-s)
