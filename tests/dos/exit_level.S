# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# LEVEL.COM: ends at once with the ERRORLEVEL asked for, as a mailer ends
# a session with the level its batch file then tests, and stays nowhere.
#
#   LEVEL <n>          0 to 255, in decimal
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE.

#include "read_decimal.inc"

        .code16
        .text
        .globl  _start
_start:
        cld
        read_decimal
        movb    %bl, %al
        movb    $0x4C, %ah
        int     $0x21
