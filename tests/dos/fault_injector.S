# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# FAULTS.COM: makes DOS meet, once, a fault that DOSBox never gives, for the
# next program of the same DOSBox session. It stays resident on int 21h and
# acts at the first call of the program that matches where the fault lies;
# every other call goes on to DOS unchanged.
#
#   FAULTS <where><fault>
#
# where, one letter:
#   O  an open for writing or a create (AH=3Ch, 3Dh with AL=1 or 2, 5Bh)
#      of a path on drive A:, the drive that has the fault, where a
#      bulletin is written (a look at it, opened for reading, goes on);
#   W  a write of some bytes to a file (AH=40h, handle 5 or more, CX > 0);
#   R  a read of some bytes from a file (AH=3Fh, handle 5 or more, CX > 0);
#   I  a read of standard input (AH=3Fh, handle 0), as a first run asks;
#   M  every read of the clock, which runs across midnight: the first date
#      (AH=2Ah) is Thursday 2026-06-04, every later one Friday 2026-06-05,
#      and every time (AH=2Ch) 00:00:00.00. A program that read the date and
#      then the time only once would pair the old day with midnight.
# fault, for O, W and R:
#   Cx  a critical error of code x (one hexadecimal digit: 0 a disk that is
#       write-protected, 2 a drive that is not ready), raised through the
#       program's int 24h as DOS raises it; when the handler answers
#       "fail" (AL=3) the call fails with 53h, "fail on INT 24h", as DOS's
#       does; any other answer lets the call go on to DOS;
#   Exx the call fails with DOS's error code xx (two hexadecimal digits);
#   B   Ctrl-Break: the program's int 23h is raised with its own registers
#       and stack, as DOS raises it; should the handler return, the call
#       goes on to DOS;
#   K   Ctrl-C typed at the keyboard (put in the BIOS's buffer, as KEYS.COM
#       types), then the call goes on to DOS, which under BREAK ON takes it
#       for a Ctrl-Break at its next look at the keyboard and raises the
#       program's int 23h itself.
#
# Built by cmake/Dos.cmake beside KORVANEX.EXE; tools/dos_runner.py runs it
# before the program when a test asks for a fault.

        .code16
        .text
        .globl  _start
_start:
        jmp     install

# What the command tail asked for, and the int 21h handler it replaces.
where:  .byte   0
kind:   .byte   0
code:   .byte   0
armed:  .byte   1
dates:  .byte   0
old21:  .word   0, 0
shell_psp: .word 0

# The int 21h handler. DS, ES and the registers are the caller's.
hook:
        cmpb    $'M', %cs:where
        je      clock
        cmpb    $0, %cs:armed
        je      pass
        cmpb    $'W', %cs:where
        je      is_write
        cmpb    $'R', %cs:where
        je      is_read
        cmpb    $'I', %cs:where
        je      is_input
# O: an open for writing or a create of a path that starts with "A:".
        cmpb    $0x3C, %ah
        je      1f
        cmpb    $0x5B, %ah
        je      1f
        cmpb    $0x3D, %ah
        jne     pass
        testb   $3, %al
        jz      pass
1:      pushw   %bx
        movw    %dx, %bx
        movb    (%bx), %bl
        andb    $0xDF, %bl
        cmpb    $'A', %bl
        movw    %dx, %bx
        jne     2f
        cmpb    $':', 1(%bx)
2:      popw    %bx
        jne     pass
        jmp     fire
# I: a read of standard input.
is_input:
        cmpb    $0x3F, %ah
        jne     pass
        cmpw    $0, %bx
        jne     pass
        jmp     fire
# R: a read of some bytes from a file.
is_read:
        cmpb    $0x3F, %ah
        jne     pass
        jmp     1f
# W: a write of some bytes to a file.
is_write:
        cmpb    $0x40, %ah
        jne     pass
1:      cmpw    $5, %bx
        jb      pass
        jcxz    pass
fire:
        call    from_shell
        je      pass
        movb    $0, %cs:armed
        cmpb    $'B', %cs:kind
        je      ctrl_break
        cmpb    $'K', %cs:kind
        je      ctrl_c_key
        cmpb    $'E', %cs:kind
        je      error
# Cx: the critical error, as DOS raises it: AH says a write on a disk,
# AL the drive (A:), DI the error code, BP:SI the device (none here).
        pushw   %ax
        pushw   %si
        pushw   %di
        pushw   %bp
        xorw    %si, %si
        xorw    %bp, %bp
        movzbw  %cs:code, %di
        movw    $0x0100, %ax
        int     $0x24
        popw    %bp
        popw    %di
        popw    %si
        cmpb    $3, %al
        popw    %ax
        jne     pass
        movw    $0x53, %ax
        jmp     fail
error:
        xorb    %ah, %ah
        movb    %cs:code, %al
# Returns from the call with the carry flag set in the flags it restores.
fail:
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)
        popw    %bp
        iretw
ctrl_c_key:
        pushw   %ax
        pushw   %cx
        movb    $0x05, %ah
        movw    $0x2E03, %cx
        int     $0x16
        popw    %cx
        popw    %ax
        jmp     pass
ctrl_break:
        int     $0x23
pass:
        ljmpw   *%cs:old21

# M: the clock across midnight.
clock:
        cmpb    $0x2A, %ah
        je      1f
        cmpb    $0x2C, %ah
        jne     pass
        xorw    %cx, %cx
        xorw    %dx, %dx
        iretw
1:      movw    $2026, %cx
        cmpb    $0, %cs:dates
        jne     2f
        movb    $1, %cs:dates
        movw    $0x0604, %dx
        movb    $4, %al
        iretw
2:      movw    $0x0605, %dx
        movb    $5, %al
        iretw

# Sets ZF when the call comes from the shell that started this program,
# not from the next program: a shell of its own, as FreeDOS's COMMAND.COM
# is, opens, reads and writes files too (the batch file, the PATH), and a
# fault is the next program's alone. The registers and DS stay as they
# were.
from_shell:
        pushw   %ax
        pushw   %bx
        movb    $0x62, %ah
        pushfw
        lcallw  *%cs:old21
        cmpw    %cs:shell_psp, %bx
        popw    %bx
        popw    %ax
        ret

# The resident part ends here; what follows runs once.
resident_end:

# Reads the command tail, hooks int 21h and stays resident.
install:
        cld
        movw    $0x81, %si
1:      lodsb
        cmpb    $' ', %al
        je      1b
        andb    $0xDF, %al
        movb    %al, where
        lodsb
        andb    $0xDF, %al
        movb    %al, kind
        call    read_hex
        movb    %dl, code
        # The shell's PSP, this program's parent (offset 16h of its PSP).
        movw    0x16, %ax
        movw    %ax, shell_psp
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old21
        movw    %es, old21 + 2
        movw    $0x2521, %ax
        movw    $hook, %dx
        int     $0x21
        movw    $(resident_end + 15), %dx
        shrw    $4, %dx
        movw    $0x3100, %ax
        int     $0x21

# Reads the hexadecimal digits at SI into DL, up to the first that is not.
read_hex:
        xorw    %dx, %dx
1:      lodsb
        cmpb    $'0', %al
        jb      3f
        cmpb    $'9', %al
        jbe     2f
        andb    $0xDF, %al
        cmpb    $'A', %al
        jb      3f
        cmpb    $'F', %al
        ja      3f
        subb    $7, %al
2:      subb    $'0', %al
        shlb    $4, %dl
        orb     %al, %dl
        jmp     1b
3:      ret
