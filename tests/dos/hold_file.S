# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# HOLD.COM: holds a file open for the next programs of the same DOS
# session, as another node of a board holds a bulletin it is sending: it
# opens the file for reading and writing, denying every other open of it
# (int 21h AX=3D12h), and stays resident with the file open. Under SHARE
# any other open of the file then fails with a sharing violation.
#
#   HOLD <path>        a file that is there; HOLD never makes one
#
# When the file cannot be opened, HOLD says so on standard error and ends
# with ERRORLEVEL 1, holding nothing.
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE; tools/dos_runner.py runs it
# before the program when a test holds a bulletin open.

        .code16
        .text
        .globl  _start
_start:
        cld
        movw    $0x81, %si
1:      lodsb
        cmpb    $' ', %al
        je      1b
        leaw    -1(%si), %dx
# The path ends at the first space or the command tail's CR.
2:      cmpb    $' ', %al
        je      3f
        cmpb    $'\r', %al
        je      3f
        lodsb
        jmp     2b
3:      movb    $0, -1(%si)
        movw    $0x3D12, %ax
        int     $0x21
        jc      failed
# Only the PSP stays, with the handle in its table: 10h paragraphs.
        movw    $0x10, %dx
        movw    $0x3100, %ax
        int     $0x21

failed:
        movb    $0x40, %ah
        movw    $2, %bx
        movw    $(message_end - message), %cx
        movw    $message, %dx
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

message:
        .ascii  "HOLD: the file cannot be opened\r\n"
message_end:
