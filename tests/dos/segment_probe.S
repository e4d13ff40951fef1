# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# PROBE.COM: run right after KORVANEX.EXE has ended, in the same DOSBox
# session, it measures what that run took of its 64 KiB segment. DOS gives
# the next program the memory the last one left, at the same segment, with
# its bytes as they were. Given, in hexadecimal, the offset of
# dos_heap_peak and the offset where the stack's room begins (__heap_limit,
# from KORVANEX.map), it prints the heap's peak and the lowest offset the
# stack wrote to, the first byte above the room's bottom that no longer
# holds the paint KORVANEX.EXE's start-up put there (0xA5):
#
#   PROBE <dos_heap_peak> <__heap_limit>     prints "HHHH LLLL" and CR LF
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE; .ci/checks/48-dos.sh runs it.

        .code16
        .text
        .globl  _start
_start:
        cld
        movw    $0x81, %si
        call    read_hex
        movw    %ax, %bx
        call    read_hex
        movw    %ax, %di
        movw    (%bx), %ax
        call    print_hex
        movb    $' ', %dl
        call    print_char
scan:
        cmpb    $0xA5, (%di)
        jne     found
        incw    %di
        cmpw    $0xFFF0, %di
        jb      scan
found:
        movw    %di, %ax
        call    print_hex
        movb    $'\r', %dl
        call    print_char
        movb    $'\n', %dl
        call    print_char
        movw    $0x4C00, %ax
        int     $0x21

# Reads a hexadecimal number from the command tail at SI, after blanks,
# into AX; SI is left after it.
read_hex:
        xorw    %dx, %dx
1:      lodsb
        cmpb    $' ', %al
        je      1b
2:      cmpb    $'0', %al
        jb      4f
        cmpb    $'9', %al
        jbe     3f
        andb    $0xDF, %al
        cmpb    $'A', %al
        jb      4f
        cmpb    $'F', %al
        ja      4f
        subb    $7, %al
3:      subb    $'0', %al
        shlw    $4, %dx
        orb     %al, %dl
        lodsb
        jmp     2b
4:      movw    %dx, %ax
        ret

# Prints AX as four hexadecimal digits.
print_hex:
        movw    %ax, %bx
        movw    $4, %cx
1:      rolw    $4, %bx
        movb    %bl, %dl
        andb    $0x0F, %dl
        addb    $'0', %dl
        cmpb    $'9', %dl
        jbe     2f
        addb    $7, %dl
2:      call    print_char
        loop    1b
        ret

# Prints the character in DL on standard output.
print_char:
        movb    $0x02, %ah
        int     $0x21
        ret
