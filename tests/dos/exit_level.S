# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# LEVEL.COM: ends at once with the ERRORLEVEL asked for, as a mailer ends
# a session with the level its batch file then tests, and stays nowhere.
#
#   LEVEL <n>          0 to 255, in decimal
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE.

        .code16
        .text
        .globl  _start
_start:
        cld
        movw    $0x81, %si
        xorw    %bx, %bx
1:      lodsb
        cmpb    $' ', %al
        je      1b
2:      subb    $'0', %al
        cmpb    $9, %al
        ja      3f
        xorb    %ah, %ah
        imulw   $10, %bx
        addw    %ax, %bx
        lodsb
        jmp     2b
3:      movb    %bl, %al
        movb    $0x4C, %ah
        int     $0x21
