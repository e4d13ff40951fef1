# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# KORVANEX.EXE for DOS on a 386 or later, built with Debian's i686 Linux
# compiler as 16-bit real-mode code (-m16: 32-bit operations behind operand
# prefixes, so a 386 at least) against no C library: src/dos/ is its
# runtime, and cmake/Dos.cmake links it. The run is tested under DOSBox
# through tools/dos_runner.py --emulator dosbox, the first emulator of its
# row in tools/targets.txt.
include("${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake")

korvanex_cross_toolchain(
  PROCESSOR i386
  TRIPLE i686-linux-gnu
  FLAGS -m16 -march=i386 -ffreestanding -fno-pic -fno-asynchronous-unwind-tables
        -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics -fno-rtti)

# The compiler's own checks link no program: there is no C library to link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
