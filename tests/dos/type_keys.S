# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# KEYS.COM: types keys at the console for the next program of the same
# DOSBox session, as a sysop at the keyboard would: it puts them in the
# BIOS's keyboard buffer (int 16h AH=05h), which holds 15 keys at most.
#
#   KEYS <keys>        each character one key, and ~ the Enter key
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE; tools/dos_runner.py runs it
# before the program when a test answers the first run at the console.

        .code16
        .text
        .globl  _start
_start:
        cld
        movw    $0x81, %si
1:      lodsb
        cmpb    $' ', %al
        je      1b
2:      cmpb    $'\r', %al
        je      4f
        xorb    %ch, %ch
        movb    %al, %cl
        cmpb    $'~', %al
        jne     3f
        movw    $0x1C0D, %cx
3:      movb    $0x05, %ah
        int     $0x16
        lodsb
        jmp     2b
4:      movw    $0x4C00, %ax
        int     $0x21
