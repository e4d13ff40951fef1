// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The DOS calls korvanex makes, each one int 21h. The program lives in one
// segment of at most 64 KiB with CS = DS = ES = SS, so a pointer's low 16
// bits are the offset DOS takes in DX, SI or DI. Each call gives back DOS's
// error code (AX after a carry), or 0 when it succeeded.
#pragma once

#include <cstdint>

namespace dos {

// DOS's error codes that the DOS layer itself gives or tests for.
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kInsufficientDiskSpace = 0x27;
// The first extended error code of the critical errors: int 24h's code
// (0 write-protected, 2 drive not ready, ...) plus this one is the same
// error as a call's code (13h, 15h, ...).
inline constexpr std::uint16_t kFirstCriticalError = 0x13;
// The last code int 24h is given that names a critical error (14h,
// insufficient disk space). FreeDOS gives its handler other codes too, for
// a sharing violation under SHARE, and then fails the call with its own
// code, which is the one to report.
inline constexpr std::uint8_t kLastCriticalCode = 0x14;

// Forgets the critical error the int 24h handler noted last (start.cc), so
// that a note never outlives the call it was made in. Every call below that
// can meet a drive's fault makes it first.
void forget_critical_error();

// Holds a Ctrl-Break from now on: the int 23h handler (start.cc) notes it
// and lets DOS go on, where it would end the run at once. For a bulletin
// from the call that cuts it to its close, so that a break never leaves it
// empty.
void hold_break();

// Ends the hold; a Ctrl-Break that came while it lasted ends the run now,
// with ERRORLEVEL 1, as it would have then.
void release_break();

// DOS's error code for a call that failed with `ax`: a call the int 24h
// handler failed is the critical error behind it, which the handler noted
// (one of the codes int 24h names), whatever code the call itself
// returns: MS-DOS and DOSBox give 53h, "fail on INT 24h", FreeDOS the
// call's plain error (03h for a drive with no disk, 05h for a
// write-protected one), and neither tells a sysop what the drive did.
std::uint16_t failure(std::uint16_t ax);

// Opens `path` (AH=3Dh) with the access `mode` (0 read, 2 read and write);
// `handle` receives its handle.
inline std::uint16_t open(const char* path, std::uint8_t mode, std::uint16_t& handle) {
  forget_critical_error();
  std::uint16_t ax = static_cast<std::uint16_t>(0x3D00 | mode);
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path) : "memory");
  if (failed) return failure(ax);
  handle = ax;
  return 0;
}

// Creates `path` (AH=3Ch, or AH=5Bh when it must not exist yet) with no
// attributes, cutting an existing file to zero length; `handle` receives its
// handle.
inline std::uint16_t create(const char* path, bool must_be_new, std::uint16_t& handle) {
  forget_critical_error();
  std::uint16_t ax = must_be_new ? 0x5B00 : 0x3C00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path), "c"(0) : "memory");
  if (failed) return failure(ax);
  handle = ax;
  return 0;
}

// Closes `handle` (AH=3Eh).
inline std::uint16_t close(std::uint16_t handle) {
  forget_critical_error();
  std::uint16_t ax = 0x3E00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle) : "memory");
  return failed ? failure(ax) : 0;
}

// Moves up to `size` bytes between `bytes` and `handle` with the call `ah`
// (3Fh reads, 40h writes); `done` receives how many moved.
inline std::uint16_t transfer(std::uint8_t ah, std::uint16_t handle, const void* bytes,
                              std::uint16_t size, std::uint16_t& done) {
  forget_critical_error();
  std::uint16_t ax = static_cast<std::uint16_t>(ah << 8);
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed)
               : "b"(handle), "c"(size), "d"(bytes)
               : "memory");
  if (failed) return failure(ax);
  done = ax;
  return 0;
}

// Reads up to `size` bytes from `handle` into `bytes` (AH=3Fh); `done`
// receives how many came, 0 at the end of the file.
inline std::uint16_t read(std::uint16_t handle, void* bytes, std::uint16_t size,
                          std::uint16_t& done) {
  return transfer(0x3F, handle, bytes, size, done);
}

// Writes `size` bytes of `bytes` to `handle` (AH=40h); `done` receives how
// many DOS took, fewer than `size` on a full disk. A write of no bytes cuts
// a file at its current position.
inline std::uint16_t write(std::uint16_t handle, const void* bytes, std::uint16_t size,
                           std::uint16_t& done) {
  return transfer(0x40, handle, bytes, size, done);
}

// Moves `handle` to the start of its file (AX=4200h).
inline std::uint16_t rewind(std::uint16_t handle) {
  forget_critical_error();
  std::uint16_t ax = 0x4200;
  std::uint16_t dx = 0;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "+d"(dx), "=@ccc"(failed)
               : "b"(handle), "c"(0)
               : "memory");
  return failed ? failure(ax) : 0;
}

// Deletes the file `path` (AH=41h).
inline std::uint16_t remove(const char* path) {
  forget_critical_error();
  std::uint16_t ax = 0x4100;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path) : "memory");
  return failed ? failure(ax) : 0;
}

// The attributes of the file or directory `path` (AX=4300h): a way to ask
// whether it exists.
inline std::uint16_t attributes(const char* path, std::uint16_t& attributes) {
  forget_critical_error();
  std::uint16_t ax = 0x4300;
  std::uint16_t cx = 0;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "+c"(cx), "=@ccc"(failed) : "d"(path) : "memory");
  if (failed) return failure(ax);
  attributes = cx;
  return 0;
}

// The full, canonical name DOS gives `path` (AH=60h, TRUENAME): drive,
// directories and 8.3 name in capitals, into `name`, 128 bytes.
// NOLINTNEXTLINE(readability-non-const-parameter): DOS writes `name`, out of the compiler's sight
inline std::uint16_t truename(const char* path, char* name) {
  forget_critical_error();
  std::uint16_t ax = 0x6000;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed)
               : "S"(path), "D"(name)
               : "memory");
  return failed ? failure(ax) : 0;
}

// What DOS says of the open `handle` (AX=4400h, IOCTL): `info` receives
// its device information word.
inline std::uint16_t device_information(std::uint16_t handle, std::uint16_t& info) {
  forget_critical_error();
  std::uint16_t ax = 0x4400;
  std::uint16_t dx = 0;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(failed) : "b"(handle) : "memory");
  if (failed) return failure(ax);
  info = dx;
  return 0;
}

// Bits of the device information word.
inline constexpr std::uint16_t kIsDevice = 0x80;
inline constexpr std::uint16_t kIsNullDevice = 0x04;
inline constexpr std::uint16_t kIsConsole = 0x03;  // standard input or output

// The drive letter DOS now maps the drive `drive` (1 for A:) to (AX=440Eh,
// IOCTL): `mapped` receives 0 when the drive has no other letter, else the
// number of the letter it goes by now. B: on a machine with one floppy
// drive is A:'s second letter; a call through the one not mapped makes DOS
// ask for the disk to be swapped.
inline std::uint16_t logical_drive_map(std::uint8_t drive, std::uint8_t& mapped) {
  forget_critical_error();
  std::uint16_t ax = 0x440E;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(drive) : "memory");
  if (failed) return failure(ax);
  mapped = static_cast<std::uint8_t>(ax);
  return 0;
}

// The current drive (AH=19h): 1 for A:, as the IOCTL calls number drives.
inline std::uint8_t current_drive() {
  std::uint16_t ax = 0x1900;
  asm volatile("int $0x21" : "+a"(ax));
  return static_cast<std::uint8_t>((ax & 0xFF) + 1);
}

// The date (AH=2Ah): year 1980-2099, month 1-12, day 1-31, weekday 0-6 from
// Sunday.
struct Date {
  std::uint16_t year;
  std::uint8_t month;
  std::uint8_t day;
  std::uint8_t weekday;
  bool operator==(const Date&) const = default;
};
inline Date date() {
  std::uint16_t ax = 0x2A00;
  std::uint16_t cx;
  std::uint16_t dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  return {cx, static_cast<std::uint8_t>(dx >> 8), static_cast<std::uint8_t>(dx),
          static_cast<std::uint8_t>(ax)};
}

// The time of day (AH=2Ch).
struct Time {
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
};
inline Time time() {
  std::uint16_t ax = 0x2C00;
  std::uint16_t cx;
  std::uint16_t dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  return {static_cast<std::uint8_t>(cx >> 8), static_cast<std::uint8_t>(cx),
          static_cast<std::uint8_t>(dx >> 8)};
}

// Points the interrupt vector `number` at `handler` in this segment
// (AH=25h). DOS puts back int 22h, 23h and 24h when the program ends.
inline void set_vector(std::uint8_t number, void (*handler)()) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x2500 | number);
  asm volatile("int $0x21" : "+a"(ax) : "d"(handler) : "memory");
}

// Ends the program with the exit status `status` (AH=4Ch), its ERRORLEVEL.
[[noreturn]] inline void exit(std::uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | status)));
  __builtin_unreachable();
}

}  // namespace dos
