# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# LEAVE.COM: leaves the next program of the same DOS session exactly the
# conventional memory asked for, as a board whose drivers and resident
# programs took the rest does. A .COM program is given the largest free
# block whole; this one stays resident in all of it but the KiB asked for
# and the memory control block DOS puts in front of them, so those are the
# largest free block the next program can be loaded into.
#
#   LEAVE <KiB>        1 to 639, in decimal
#
# It ends with ERRORLEVEL 1, staying nowhere, when the block holds less than
# that. Built by cmake/Dos.cmake beside KORVANEX.EXE.

#include "read_decimal.inc"

        .code16
        .text
        .globl  _start
_start:
        cld
        read_decimal
        # BX: the KiB to leave, as paragraphs of 16 bytes.
        shlw    $6, %bx
        # The paragraphs this program owns: from its PSP to the end of its
        # block, which the PSP gives at offset 2.
        movw    %cs, %dx
        movw    0x02, %ax
        subw    %dx, %ax
        # What stays resident: all of it but the paragraphs left and their
        # memory control block, and never less than this program itself.
        subw    %bx, %ax
        jb      too_little
        decw    %ax
        cmpw    $resident_paragraphs, %ax
        jb      too_little
        movw    %ax, %dx
        movw    $0x3100, %ax
        int     $0x21
too_little:
        movw    $0x4C01, %ax
        int     $0x21
end:
        # The paragraphs of this program, its PSP included.
        .set    resident_paragraphs, (end - _start + 0x100 + 15) / 16
