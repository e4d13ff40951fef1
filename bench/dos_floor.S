# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# FLOOR.COM: the least DOS program that does KORVANEX.EXE's observable I/O,
# the floor of bench/dos.py. In 13 int 21h calls it takes the date and the
# time, reads KORVANEX.CFG from the current directory (one open, one read,
# one close), creates, writes and closes the colour bulletin named on its
# first line and then the ASCII bulletin named on its second, writes the
# closing panel to standard output, and exits with ERRORLEVEL 0; a file it
# cannot open or create ends it at once with ERRORLEVEL 1.
#
# The bulletins' bytes are the built files of the DOS build's own library
# (COLOR_BUILT_FILE and ASCII_BUILT_FILE, each a std::string_view: its
# length, then its address), the stamp put in place of the field that
# begins at the first "@" of each, and the panel is CREDITS_PANEL, the CP437
# bytes KORVANEX.EXE shows on DOS: cmake/Dos.cmake links this file with
# them, so the floor writes what the run writes, byte for byte, stamp aside.
# KORVANEX.CFG is read in the form the first-run dialog writes it: the
# colour path, CR LF, the ASCII path with no line end.

        .code16
        .text
        .globl  _start
_start:
        cld
# The stamp, "Fri Jun 05 09:03:07 2026", straight into the colour file's
# field, then copied into the ASCII file's.
        movw    COLOR_BUILT_FILE + 4, %di
        movw    COLOR_BUILT_FILE, %cx
        movb    $'@', %al
        repne scasb
        decw    %di
        movb    $0x2A, %ah
        int     $0x21
        # AL the weekday (0 Sunday), CX the year, DH the month, DL the day.
        movw    %cx, %bp
        movzbl  %al, %esi
        leal    weekdays(%esi,%esi,2), %esi
        movsw
        movsb
        movb    $' ', %al
        stosb
        movzbl  %dh, %esi
        leal    months - 3(%esi,%esi,2), %esi
        movsw
        movsb
        stosb
        movb    %dl, %al
        call    two_digits
        movb    $' ', %al
        stosb
        movb    $0x2C, %ah
        int     $0x21
        # CH the hours, CL the minutes, DH the seconds.
        movb    %ch, %al
        call    two_digits
        movb    $':', %al
        stosb
        movb    %cl, %al
        call    two_digits
        movb    $':', %al
        stosb
        movb    %dh, %al
        call    two_digits
        movb    $' ', %al
        stosb
        movw    %bp, %ax
        movb    $100, %dl
        divb    %dl
        movb    %ah, %dh
        call    two_digits
        movb    %dh, %al
        call    two_digits
        # The whole stamp again, into the ASCII file's field.
        leaw    -24(%di), %si
        movw    ASCII_BUILT_FILE + 4, %di
        movw    ASCII_BUILT_FILE, %cx
        movb    $'@', %al
        repne scasb
        decw    %di
        movw    $12, %cx
        rep movsw

# KORVANEX.CFG in one read: the colour path ends at its CR, the ASCII path
# at the end of what was read.
        movw    $0x3D00, %ax
        movw    $config_name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x3F, %ah
        movw    $config_size, %cx
        movw    $config, %dx
        int     $0x21
        jc      failed
        movw    %ax, %cx
        movb    $0x3E, %ah
        int     $0x21
        movw    %cx, %si
        movb    $0, config(%si)
        movw    $config, %di
        movb    $'\r', %al
        repne scasb
        movb    $0, -1(%di)
        incw    %di
        movw    %di, %bp

        movw    $config, %dx
        movw    COLOR_BUILT_FILE + 4, %si
        movw    COLOR_BUILT_FILE, %di
        call    write_file
        movw    %bp, %dx
        movw    ASCII_BUILT_FILE + 4, %si
        movw    ASCII_BUILT_FILE, %di
        call    write_file
        movb    $0x40, %ah
        movw    $1, %bx
        movw    CREDITS_PANEL, %cx
        movw    CREDITS_PANEL + 4, %dx
        int     $0x21
        movw    $0x4C00, %ax
        int     $0x21

# Writes AL, below 100, as two decimal digits at DI.
two_digits:
        aam
        xchgb   %al, %ah
        orw     $0x3030, %ax
        stosw
        ret

# Replaces the file named at DX with the DI bytes at SI.
write_file:
        movb    $0x3C, %ah
        xorw    %cx, %cx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    %di, %cx
        movw    %si, %dx
        int     $0x21
        movb    $0x3E, %ah
        int     $0x21
        ret

failed:
        movw    $0x4C01, %ax
        int     $0x21

weekdays:
        .ascii  "SunMonTueWedThuFriSat"
months:
        .ascii  "JanFebMarAprMayJunJulAugSepOctNovDec"
config_name:
        .asciz  "KORVANEX.CFG"

        .bss
# Two paths of at most 79 bytes, their line end, and the NUL put behind.
        .set    config_size, 2 * 79 + 2
config:
        .skip   config_size + 1

        .section .note.GNU-stack, "", @progbits
