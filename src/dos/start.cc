// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Where KORVANEX.EXE starts, and the two interrupt handlers DOS calls into
// it. DOS enters with CS = SS = DS = ES = the PSP's segment (the MZ header
// of dos.ld asks for that), IP = 0x100 and SP at the top of its stack. The
// start-up in assembly readies the registers and the BSS; dos_start sets up
// the interrupt handlers, the static constructors and the command line as
// main's argc and argv.

#include <cstdint>
#include <cstdio>

#include "dos/int21.h"
#include "run/messages.h"

// Plain 16-bit code until the registers are ready for the compiler's code.
asm(".pushsection .startup, \"ax\"\n"
    ".code16\n"
    ".globl _start\n"
    "_start:\n"
    "        cld\n"
    // The compiled code addresses memory through the full 32-bit
    // registers, whose upper halves DOS leaves as they were.
    "        movzwl  %sp, %esp\n"
    "        xorl    %ebp, %ebp\n"
    // DOS does not clear the memory it gives: the BSS may hold the last
    // program's bytes.
    // Four bytes at a time: dos.ld aligns both ends to 4.
    "        movw    $__bss_start, %di\n"
    "        movw    $__bss_end, %cx\n"
    "        subw    %di, %cx\n"
    "        shrw    $2, %cx\n"
    "        xorl    %eax, %eax\n"
    "        rep stosl\n"
    // dos_start sets the run up and gives argc; main's status, as
    // dos_finish passes it on, ends the run as the batch file's ERRORLEVEL.
    "        calll   dos_start\n"
    "        pushl   $dos_arguments\n"
    "        pushl   %eax\n"
    "        calll   main\n"
    "        pushl   %eax\n"
    "        calll   dos_finish\n"
    "        movb    $0x4C, %ah\n"
    "        int     $0x21\n"
    "\n"
    "        .text\n"
    // int 24h, the critical-error handler: a drive that is not ready, a disk
    // that is write-protected. It notes the error's code (the low byte of
    // DI) and that there is one, and fails the DOS call that met it (AL=3)
    // instead of asking "Abort, Retry, Fail?", so the call returns and the
    // run reports the error by that code.
    "        .globl  dos_critical_error\n"
    "dos_critical_error:\n"
    "        movw    %di, %ax\n"
    "        movb    %al, %cs:dos_critical_code\n"
    "        movb    $1, %cs:dos_critical_noted\n"
    "        movb    $3, %al\n"
    "        iretw\n"
    "\n"
    // int 23h, Ctrl-Break: ends the run at once with ERRORLEVEL 1, so a batch
    // file that was broken into never takes it for a run that wrote both
    // bulletins. DOS calls it with the program's own registers and stack, where
    // int 21h may be called; DOS closes the open files as the program ends.
    // While a bulletin is cut and written (dos::hold_break) it only notes the
    // break and returns, so that DOS goes on with the call, and the run ends
    // once the bulletin is whole (dos::release_break).
    "        .globl  dos_break\n"
    "dos_break:\n"
    "        cmpb    $0, %cs:dos_break_held\n"
    "        je      1f\n"
    "        movb    $1, %cs:dos_break_noted\n"
    "        iretw\n"
    "1:      movw    $0x4C01, %ax\n"
    "        int     $0x21\n"
    ".code16gcc\n"
    ".popsection\n");

extern "C" {
void dos_critical_error();
void dos_break();
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
extern char __heap_limit[];
// The command line's words for main, which _start calls with them.
extern char* dos_arguments[];
}

namespace {

// The PSP's command tail: its length at 0x80, its bytes from 0x81, ended by
// a CR. It holds at most 127 bytes, so at most 64 words.
constexpr std::uintptr_t kTailLength = 0x80;
constexpr std::size_t kTailBytes = 127;
char program_name[] = "";

// The byte the room kept for the stack is filled with at the start, below
// what the start-up itself uses. Its first word still holding it at the end
// shows that the stack stayed within its room; the rest shows how deep the
// run went (.ci/checks/48-dos.sh reads it after the run).
constexpr unsigned char kStackPaint = 0xA5;
constexpr std::uintptr_t kStartUpStackBytes = 64;

// Fills the stack's room, from its bottom to just below the stack pointer,
// four bytes at a time with the 386's string store.
void paint_stack_room() {
  std::uintptr_t sp;
  asm volatile("movl %%esp, %0" : "=r"(sp));
  void* bottom = __heap_limit;
  std::uintptr_t words = (sp - kStartUpStackBytes - reinterpret_cast<std::uintptr_t>(bottom)) / 4;
  asm volatile("rep stosl"
               : "+D"(bottom), "+c"(words)
               : "a"(kStackPaint * 0x01010101U)
               : "memory");
}

// Splits the command tail at blanks into `arguments`, after the program's
// name, which DOS does not put there; returns their count. The words stay
// in the tail itself, each ended by a NUL in place of the blank after it:
// the tail is the program's own memory, and nothing reads it again.
int split_command_tail() {
  // The PSP lies at offset 0 of the segment; the compiler is not told the
  // address, which it would take for a null pointer's neighbourhood.
  char* tail;
  asm("" : "=r"(tail) : "0"(kTailLength));
  char* words = tail + 1;
  // At most 126 bytes before the CR, so that the NUL after the last word
  // stays inside the tail.
  std::size_t length = static_cast<unsigned char>(tail[0]);
  if (length > kTailBytes - 1) length = kTailBytes - 1;
  int argc = 0;
  dos_arguments[argc++] = program_name;
  bool in_word = false;
  std::size_t i = 0;
  for (; i < length && words[i] != '\r'; ++i) {
    if (words[i] == ' ' || words[i] == '\t') {
      words[i] = '\0';
      in_word = false;
      continue;
    }
    if (!in_word) dos_arguments[argc++] = &words[i];
    in_word = true;
  }
  words[i] = '\0';
  dos_arguments[argc] = nullptr;
  return argc;
}

}  // namespace

char* dos_arguments[kTailBytes / 2 + 2];

// The critical error the int 24h handler failed since the last
// forget_critical_error: whether there was one, and its code, the low byte
// of DI that DOS gave the handler.
extern "C" {
std::uint8_t dos_critical_noted;
std::uint8_t dos_critical_code;
}

void dos::forget_critical_error() { dos_critical_noted = 0; }

// Whether a Ctrl-Break is held now, and whether one came while it was.
extern "C" {
std::uint8_t dos_break_held;
std::uint8_t dos_break_noted;
}

void dos::hold_break() { dos_break_held = 1; }

void dos::release_break() {
  dos_break_held = 0;
  if (dos_break_noted != 0) dos::exit(1);
}

std::uint16_t dos::failure(std::uint16_t ax) {
  return dos_critical_noted != 0 && dos_critical_code <= kLastCriticalCode
             ? static_cast<std::uint16_t>(kFirstCriticalError + dos_critical_code)
             : ax;
}

extern "C" int dos_start() {
  paint_stack_room();
  dos::set_vector(0x24, dos_critical_error);
  dos::set_vector(0x23, dos_break);
  for (void (**constructor)() = __init_array_start; constructor != __init_array_end;
       ++constructor) {
    (*constructor)();
  }
  return split_command_tail();
}

// Passes main's `status` on as the run's ERRORLEVEL, or 1 with a report
// when the stack went below its room into the heap, which it may have
// overwritten.
extern "C" int dos_finish(int status) {
  const auto* bottom = reinterpret_cast<const unsigned char*>(__heap_limit);
  if (bottom[0] != kStackPaint || bottom[1] != kStackPaint) {
    report_internal_fault(stdout);
    return 1;
  }
  return status;
}
