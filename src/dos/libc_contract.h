// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The C library the DOS layer gives the shared code: every call, with the
// modes and flags it takes and what each one does on DOS. The DOS build
// compiles against the i686 C library's headers and links no C library
// (-nostdlib): src/dos/stdio.cc and src/dos/runtime.cc define the calls
// below by the headers' names and signatures, and cmake/Dos.cmake makes
// this header the first of every file the DOS build compiles, so that a
// mode or flag the layer does not give fails at once.
//
// Files. Every file is binary: no call turns CR LF into LF or back, and
// the code writes its own CR LF where a DOS text file wants one. Every
// open is in DOS's compatibility share mode (bits 4-6 of the access
// byte 0), so SHARE refuses a file another program holds.
//
//   fopen(path, "rb")    opens an existing file for reading (int 21h
//                        AH=3Dh AL=00h); errno 2, DOS's "file not found",
//                        is ENOENT when there is none
//   fopen(path, "w+b")   opens an existing file for reading and writing
//                        (AH=3Dh AL=02h) and cuts it with a write of no
//                        bytes (AH=40h CX=0); creates it (AH=3Ch, no
//                        attributes) only when DOS says it is not there.
//                        A device other than the null device and the
//                        console (IOCTL AX=4400h on the handle) is closed
//                        again before the cut, with errno
//                        kRefusedDeviceError (run/file_identity.h).
//                        A Ctrl-Break from the open to the stream's
//                        fclose is held, and ends the run with
//                        ERRORLEVEL 1 once the file is closed
//   open(path, O_CREAT | O_EXCL | O_RDWR[, permissions])
//                        creates a file that must not exist yet, for
//                        reading and writing (AH=5Bh, no attributes: DOS
//                        has no permissions, and the third argument is not
//                        read); gives its handle
//   fdopen(handle, "w+b")  a stream on a handle open gave; no DOS call
//   close(handle)        AH=3Eh
//   fclose(stream)       closes its handle (AH=3Eh); the stream is free
//                        again even when DOS fails the close
//   remove(path)         AH=41h
//
// Streams have no buffer of their own: each fread, fwrite and fgetc is
// one or more int 21h calls.
//
//   fread(bytes, size, count, stream)  AH=3Fh, in pieces DOS takes;
//                        standard input is read a line ahead, as DOS's
//                        console hands over one line a read
//   fgetc(stream)        one byte, through fread
//   fwrite(bytes, size, count, stream)  AH=40h, in pieces DOS takes; a
//                        write DOS takes only in part, as on a full disk,
//                        fails with 27h, "insufficient disk space"
//   fflush(stream)       nothing to hand over: 0
//   setvbuf(stream, nullptr, _IONBF, 0)  the stream already has no buffer:
//                        0
//   ferror(stream)       whether a read or write on it failed
//   rewind(stream)       AX=4200h; clears the stream's error, and a failure
//                        is left in errno
//   stdin, stdout, stderr  handles 0, 1 and 2; standard output and error
//                        are text, as DOS programs write them: each LF goes
//                        out as CR LF
//
// The streams are few (stdio.cc): a file opened when all are in use is
// closed again, with errno 4, "too many open files".
//
// errno (__errno_location) holds DOS's extended error code of the last
// call that failed, not a C library number: a critical error the int 24h
// handler failed is its own code (13h and up, start.cc), and DOS's words
// for each come from src/run/system_reason_dos.cc. A mode or flag the
// layer does not give is refused before any DOS call, with errno EINVAL
// (22, which DOS's own codes would read as 16h, "unknown command": no run
// reports it, as the shared code asks only for what is given) and the
// call's failed result.
//
// Memory and the C++ runtime (runtime.cc): memcpy, memmove, memset,
// memcmp, memchr and strlen; operator new and delete on a heap that gives
// back only the last block; 64-bit division; static objects whose
// destructors never run. The library's throw helpers end the run with its
// line of out of memory or of an internal fault: nothing throws.
//
// Not given: POSIX read, write and lseek; fputs, fputc, putc, puts and the
// printf family; fseek, ftell, feof, fileno, getc and ungetc; freopen and
// tmpfile; stat, fstat, unlink and rename; malloc and free; strerror;
// time and localtime; exit, atexit and signal. A call of any of them fails
// the DOS build's link, as nothing defines it. Every other mode of the
// calls above ("r", "ab", "r+b", "wb+", a buffered setvbuf, any other open
// flags, fdopen's other modes) fails at compile time where the compiler
// sees it, through the wrappers below, and else at run time with EINVAL.
#pragma once

#include <fcntl.h>

#include <cstdio>

namespace dos::libc {

// True when `mode` is spelled exactly as `given`, byte for byte.
[[gnu::always_inline]] constexpr bool spelled(const char* mode, const char* given) {
  for (;; ++mode, ++given) {
    if (*mode != *given) return false;
    if (*given == '\0') return true;
  }
}

// True for a mode fopen gives: "rb" or "w+b".
[[gnu::always_inline]] constexpr bool fopen_gives(const char* mode) {
  return spelled(mode, "rb") || spelled(mode, "w+b");
}

// True for the one mode fdopen gives: "w+b".
[[gnu::always_inline]] constexpr bool fdopen_gives(const char* mode) {
  return spelled(mode, "w+b");
}

// The one set of flags open gives: a new file, for reading and writing.
inline constexpr int kOpenFlags = O_CREAT | O_EXCL | O_RDWR;

// True for the one buffering setvbuf gives: none, with no buffer handed
// over.
[[gnu::always_inline]] constexpr bool setvbuf_gives(const char* buffer, int mode,
                                                    std::size_t size) {
  return buffer == nullptr && mode == _IONBF && size == 0;
}

}  // namespace dos::libc

// The compile-time checks, as the C library's own fortified headers make
// them: an always-inline wrapper, once the optimiser has put a literal mode
// or flag in it, keeps the call of a function declared with GCC's error
// attribute only when the mode is not given, and that call fails the
// compile. Only GCC, the DOS build's compiler, has them all; clang reads
// these sources for the analysis alone.
#if defined(__GNUC__) && !defined(__clang__)

// The optimiser is what tells a literal mode: without it the checks would
// pass every mode through to run time unseen.
#ifndef __OPTIMIZE__
#error "the DOS layer's compile-time checks of modes and flags need an optimised build"
#endif

extern "C" {

// Fails the compile at a call of fopen with a mode it does not give.
[[gnu::error("fopen: the DOS layer gives the modes \"rb\" and \"w+b\" only "
             "(src/dos/libc_contract.h)")]] void
dos_fopen_mode_not_given();
// Fails the compile at a call of fdopen with a mode it does not give.
[[gnu::error("fdopen: the DOS layer gives the mode \"w+b\" only "
             "(src/dos/libc_contract.h)")]] void
dos_fdopen_mode_not_given();
// Fails the compile at a call of open with flags it does not give.
[[gnu::error("open: the DOS layer gives the flags O_CREAT | O_EXCL | O_RDWR only "
             "(src/dos/libc_contract.h)")]] void
dos_open_flags_not_given();
// Fails the compile at a call of setvbuf asking for a buffer.
[[gnu::error("setvbuf: the DOS layer gives (stream, nullptr, _IONBF, 0) only "
             "(src/dos/libc_contract.h)")]] void
dos_setvbuf_not_given();

// open itself, past its wrapper below.
int dos_open_itself(const char* path, int flags, ...) __asm__("open");
// setvbuf itself, past its wrapper below.
int dos_setvbuf_itself(FILE* stream, char* buffer, int mode, std::size_t size) noexcept
    __asm__("setvbuf");

// open, with its flags checked where the compiler knows them.
extern inline __attribute__((always_inline, gnu_inline, artificial)) int open(const char* path,
                                                                              int flags, ...) {
  if (__builtin_constant_p(flags) && flags != dos::libc::kOpenFlags) dos_open_flags_not_given();
  return dos_open_itself(path, flags, __builtin_va_arg_pack());
}

// setvbuf, with its buffering checked where the compiler knows it: each
// part of setvbuf_gives on its own, as the compiler knows a literal null
// buffer only through the comparison.
extern inline __attribute__((always_inline, gnu_inline, artificial)) int setvbuf(
    FILE* __restrict stream, char* __restrict buffer, int mode, std::size_t size) noexcept {
  if ((__builtin_constant_p(mode) && mode != _IONBF) ||
      (__builtin_constant_p(buffer != nullptr) && buffer != nullptr) ||
      (__builtin_constant_p(size) && size != 0)) {
    dos_setvbuf_not_given();
  }
  return dos_setvbuf_itself(stream, buffer, mode, size);
}

}  // extern "C"

// fopen and fdopen are declared with a deallocator, which keeps GCC from
// inlining a definition of their own names: their checks are wrappers of
// other names, which the two macros below put in their place, std::fopen
// and std::fdopen included.

// fopen, with its mode checked where the compiler knows it.
[[gnu::always_inline, gnu::artificial]] inline FILE* dos_checked_fopen(const char* path,
                                                                       const char* mode) {
  if (__builtin_constant_p(mode[0]) && !dos::libc::fopen_gives(mode)) dos_fopen_mode_not_given();
  return (fopen)(path, mode);
}

// fdopen, with its mode checked where the compiler knows it.
[[gnu::always_inline, gnu::artificial]] inline FILE* dos_checked_fdopen(int handle,
                                                                        const char* mode) noexcept {
  if (__builtin_constant_p(mode[0]) && !dos::libc::fdopen_gives(mode)) {
    dos_fdopen_mode_not_given();
  }
  return (fdopen)(handle, mode);
}

namespace std {
using ::dos_checked_fdopen;
using ::dos_checked_fopen;
}  // namespace std

#define fopen(path, mode) dos_checked_fopen(path, mode)
#define fdopen(handle, mode) dos_checked_fdopen(handle, mode)

#endif
