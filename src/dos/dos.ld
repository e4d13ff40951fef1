/* SPDX-FileCopyrightText: 2026 The Korvanex authors
   SPDX-License-Identifier: MIT
   KORVANEX.EXE: one segment holding the PSP, the code and data, the BSS,
   the heap and the stack, in that order, behind a 32-byte MZ header that
   DOS loads the same way as a .COM: initial CS and SS both the PSP's
   segment (-0x10 from the load segment), IP 0x100, SP at the top of the
   stack's room, and a minimum and maximum allocation that are exactly what
   the run needs, so that DOS refuses to load the program rather than give
   it less, and leaves the rest of its memory to whoever runs next. The
   link makes an ELF file; cmake/Dos.cmake's objcopy takes from it the
   bytes DOS loads, header first. */

OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

/* The rooms of the heap and the stack, from what .ci/checks/48-dos.sh
   measures of a run's peaks under DOSBox and FreeDOS (a heap of 1.5 KiB, a
   stack of 4.7 KiB): the heap with 1 KiB to spare, the stack with 1.3 KiB
   for the hardware interrupts and resident programs that run on it. */
__heap_bytes = 0xA00;
__stack_bytes = 0x1800;

SECTIONS
{
  /* The header lies just below the image, so the file is header + image. */
  .header 0x100 - 32 : AT(0x100 - 32)
  {
    SHORT(0x5A4D)                                   /* "MZ" */
    SHORT((__image_end - (0x100 - 32)) % 512)       /* bytes in the last page */
    SHORT((__image_end - (0x100 - 32) + 511) / 512) /* pages in the file */
    SHORT(0)                                        /* relocations */
    SHORT(2)                                        /* header paragraphs */
    SHORT((__segment_end - __image_end + 15) / 16)  /* minimum allocation */
    SHORT((__segment_end - __image_end + 15) / 16)  /* maximum allocation */
    SHORT(0xFFF0)                                   /* SS, relative */
    SHORT(__stack_top)                              /* SP */
    SHORT(0)                                        /* checksum */
    SHORT(0x100)                                    /* IP */
    SHORT(0xFFF0)                                   /* CS, relative */
    SHORT(0x1C)                                     /* relocation table */
    SHORT(0)                                        /* overlay */
    LONG(0)
  }

  .text 0x100 :
  {
    KEEP(*(.startup))
    *(.text .text.*)
  }

  .rodata : { *(.rodata .rodata.*) }

  .data :
  {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
    __image_end = .;
  }

  .bss (NOLOAD) :
  {
    /* Both ends on 4 bytes: the start-up clears it four at a time. */
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }

  __heap_start = __bss_end;
  __heap_limit = __heap_start + __heap_bytes;
  __segment_end = __heap_limit + __stack_bytes;
  __stack_top = __segment_end - 2;

  /* Nothing throws at run time: the unwind tables only cost room. */
  /DISCARD/ :
  {
    *(.eh_frame .eh_frame_hdr .gcc_except_table .gcc_except_table.*)
    *(.note .note.* .comment)
  }
}

/* The budget, checked at every link; .ci/checks/48-dos.sh measures what a
   run takes of the heap and the stack, and the DOS tests that it runs with
   __memory_needed free. __memory_needed is the free conventional memory a
   run needs: the memory DOS gives the run, PSP included, and 640 bytes for
   the copy of the environment a shell hands it and the memory control
   blocks of both. */
__file_bytes = __image_end - (0x100 - 32);
__memory_needed = 40 * 1024;
ASSERT(__file_bytes <= 48 * 1024, "KORVANEX.EXE: the file is larger than 48 KiB")
ASSERT(__segment_end + 640 <= __memory_needed, "KORVANEX.EXE: a run needs more than 40 KiB free")
