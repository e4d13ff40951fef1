# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# MEASURE.COM: runs one DOS program (int 21h EXEC, an empty command tail,
# this program's environment and standard handles) for bench/dos.py, in
# one of two ways, and ends with the program's own ERRORLEVEL:
#
#   MEASURE I <program>            marks the EXEC for qemu's exec log
#   MEASURE C <program> <file>     counts the program's int 21h calls
#
# I: before the EXEC it writes "EXEC <from> <to>" and a line feed to the
# third serial port, COM3 (port 3E8h): the linear addresses in hexadecimal
# of its own int 21h instruction that makes the EXEC and of the instruction
# that the EXEC returns to, so that the benchmark counts the instructions
# between the two in qemu's exec log; then it waits for a byte from COM3
# (the benchmark has switched the log on). After the EXEC it writes "RETURNED"
# and a line feed and waits again. Nothing of MEASURE's runs between the
# two addresses, and COM3 is polled, raising no interrupt.
#
# C: while the program runs, an int 21h handler of MEASURE's counts each
# call by its function (AH) and hands it on to DOS unchanged. It counts
# only the calls made from a code segment other than MEASURE's, that is
# the program's own (DOS calls no int 21h of its own while it loads or
# ends a program). The 256 counts, 16-bit words in the order of AH, are
# then written to <file>, then the program's code segment (the last
# counted call's) and the paragraphs of memory its environment block took,
# the block's memory control block included.
#
# An EXEC that fails ends MEASURE with ERRORLEVEL 255.

        .code16
# The segments and stack as they were before the EXEC, which may leave
# them changed; the flags, which say whether it failed, are kept.
        .macro  restore_stack
        movw    %cs, %cx
        movw    %cx, %ss
        movw    %cs:saved_sp, %sp
        movw    %cx, %ds
        movw    %cx, %es
        .endm

        .text
        .globl  _start
_start:
        cld
        movw    $stack_top, %sp
        # The counts start at 0: DOS loads no BSS.
        movw    $counts, %di
        movw    $(environment + 2 - counts) / 2, %cx
        xorw    %ax, %ax
        rep stosw
        # Only this program's own paragraphs kept: the rest is the
        # program's to load into.
        movb    $0x4A, %ah
        movw    $end + 15, %bx
        shrw    $4, %bx
        int     $0x21
        movw    $0x81, %si
        call    next_word
        movb    (%si), %al
        movb    %al, mode
        call    end_word
        call    next_word
        movw    %si, program
        call    end_word
        call    next_word
        movw    %si, counts_file
        call    end_word
        movw    %cs, tail_segment
        movw    %cs, fcb1_segment
        movw    %cs, fcb2_segment
        movw    %sp, saved_sp
        cmpb    $'C', mode
        je      counting

# The marked EXEC: the two addresses to the benchmark, its answer awaited
# (it starts qemu's exec log), then the EXEC itself.
        movw    %cs, %ax
        movzwl  %ax, %eax
        shll    $4, %eax
        movl    %eax, %ebx
        addl    $exec_call, %eax
        movw    $marker_from, %di
        call    hex8
        leal    exec_return(%ebx), %eax
        movw    $marker_to, %di
        call    hex8
        movw    $marker, %si
        movw    $(marker_end - marker), %cx
        call    serial_write
        call    serial_wait
        movw    $0x4B00, %ax
        movw    program, %dx
        movw    $parameters, %bx
exec_call:
        int     $0x21
exec_return:
        restore_stack
        # The end to the benchmark, its answer awaited (it stops the log).
        pushf
        movw    $returned, %si
        movw    $(returned_end - returned), %cx
        call    serial_write
        call    serial_wait
        popf
        jc      exec_failed
        jmp     exit_as_program

counting:
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old_handler
        movw    %es, old_handler + 2
        pushw   %cs
        popw    %es
        movw    $0x2521, %ax
        movw    $count_call, %dx
        int     $0x21
        movw    $0x4B00, %ax
        movw    program, %dx
        movw    $parameters, %bx
        int     $0x21
        restore_stack
        pushf
        pushw   %ds
        movw    $0x2521, %ax
        ldsw    %cs:old_handler, %dx
        int     $0x21
        popw    %ds
        popf
        jc      exec_failed
        # The paragraphs of the program's environment block and its memory
        # control block, which DOS took from its memory before loading it:
        # its PSP, and so the block, are still as it left them.
        movw    program_cs, %es
        movw    %es:0x2C, %ax
        decw    %ax
        movw    %ax, %es
        movw    %es:3, %ax
        incw    %ax
        movw    %ax, environment
        pushw   %cs
        popw    %es
        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    counts_file, %dx
        int     $0x21
        jc      exec_failed
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    $(environment + 2 - counts), %cx
        movw    $counts, %dx
        int     $0x21
        movb    $0x3E, %ah
        int     $0x21
        jmp     exit_as_program

exit_as_program:
        movb    $0x4D, %ah
        int     $0x21
        movb    $0x4C, %ah
        int     $0x21
exec_failed:
        movw    $0x4CFF, %ax
        int     $0x21

# The int 21h handler of the counting EXEC.
count_call:
        pushw   %bp
        movw    %sp, %bp
        pushw   %bx
        movw    %cs, %bx
        cmpw    %bx, 4(%bp)
        je      1f
        movw    4(%bp), %bx
        movw    %bx, %cs:program_cs
        movzbw  %ah, %bx
        addw    %bx, %bx
        incw    %cs:counts(%bx)
1:      popw    %bx
        popw    %bp
        ljmp    *%cs:old_handler

# Writes the CX bytes at SI to the third serial port, COM3.
serial_write:
        movw    $0x3ED, %dx
1:      inb     %dx, %al
        testb   $0x20, %al
        jz      1b
        movw    $0x3E8, %dx
        lodsb
        outb    %al, %dx
        loop    serial_write
        ret

# Waits for a byte from COM3, and takes it.
serial_wait:
        movw    $0x3ED, %dx
1:      inb     %dx, %al
        testb   $0x01, %al
        jz      1b
        movw    $0x3E8, %dx
        inb     %dx, %al
        ret

# SI past the blanks of the command tail.
next_word:
        cmpb    $' ', (%si)
        jne     1f
        incw    %si
        jmp     next_word
1:      ret

# SI past the word at SI, which is ended there with a NUL; the tail's CR
# stays for the next word to find, which is then empty.
end_word:
        cmpb    $' ', (%si)
        je      1f
        cmpb    $'\r', (%si)
        je      2f
        incw    %si
        jmp     end_word
1:      movb    $0, (%si)
        incw    %si
        ret
2:      movb    $0, (%si)
        movb    $'\r', 1(%si)
        incw    %si
        ret

# EAX as eight hexadecimal digits at DI.
hex8:
        movw    $8, %cx
1:      roll    $4, %eax
        movb    %al, %dl
        andb    $0x0F, %dl
        addb    $'0', %dl
        cmpb    $'9', %dl
        jbe     2f
        addb    $'A' - '0' - 10, %dl
2:      movb    %dl, (%di)
        incw    %di
        loop    1b
        ret

        .data
marker:
        .ascii  "EXEC "
marker_from:
        .ascii  "00000000 "
marker_to:
        .ascii  "00000000\n"
marker_end:
returned:
        .ascii  "RETURNED\n"
returned_end:
# The EXEC's parameter block: this environment, an empty command tail, the
# PSP's two FCBs.
parameters:
        .word   0
        .word   empty_tail
tail_segment:
        .word   0
        .word   0x5C
fcb1_segment:
        .word   0
        .word   0x6C
fcb2_segment:
        .word   0
empty_tail:
        .byte   0, '\r'

        .bss
mode:   .skip   1
        .balign 2
program:
        .skip   2
counts_file:
        .skip   2
saved_sp:
        .skip   2
old_handler:
        .skip   4
counts: .skip   512
# The code segment of the last call counted: the program's.
program_cs:
        .skip   2
# The paragraphs the program's environment took, its control block's too.
environment:
        .skip   2
        .skip   512
stack_top:
end:

        .section .note.GNU-stack, "", @progbits
