// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The stdio and POSIX calls the DOS layer gives the shared code, over DOS
// handles; which they are, with which modes, and what each does on DOS is
// src/dos/libc_contract.h.
//
// "w+b" opens an existing file and cuts it (a write of no bytes), and
// creates it only when DOS says it is not there: creating (AH=3Ch) over a
// directory or a read-only file gives "file not found" under DOSBox, where
// the open gives DOS's real reason, "access denied".

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos/files.h"
#include "dos/int21.h"
#include "dos/libc_contract.h"

// This file defines fopen and fdopen themselves, not their checking
// wrappers.
#undef fopen
#undef fdopen

namespace {

// Flags a stream keeps in _flags.
constexpr int kInUse = 1;
constexpr int kText = 2;
constexpr int kError = 4;
// A file opened "w+b", which holds a Ctrl-Break until it is closed.
constexpr int kHoldsBreak = 8;

int error_code = 0;

// A stream on `handle` with `flags`, the rest of the C library's FILE unused.
constexpr FILE stream_on(int handle, int flags) noexcept {
  FILE stream{};
  stream._flags = flags;
  stream._fileno = handle;
  return stream;
}

// The streams: stdin, stdout, stderr and two the run opens; a run has one
// file open at a time (KORVANEX.CFG, then each bulletin), and each C
// library FILE costs 148 bytes of the segment.
FILE streams[5] = {stream_on(0, kInUse), stream_on(1, kInUse | kText),
                   stream_on(2, kInUse | kText)};

// The identity noted last, and the handle it was noted for: a run asks for
// one file's at a time (KORVANEX.CFG's, read or created), so one is kept,
// not one for each handle.
FileIdentity noted_identity;
int noted_handle = -1;

// Standard input, read ahead a line at a time: a console hands DOS's read
// one line, and DOSBox's console adds the LF after the Enter key's CR only
// to a read with room for it, so an answer read a byte at a time would
// wait for an LF that never comes. 128 bytes hold DOS's longest line.
constexpr std::uint16_t kInputBytes = 128;
char input[kInputBytes];
std::uint16_t input_at = 0;
std::uint16_t input_end = 0;

// Records DOS's error code `code` for errno; returns `result`.
template <typename T>
T failed(std::uint16_t code, T result) {
  error_code = code;
  return result;
}

// Refuses a mode or flag the layer does not give: EINVAL; returns `result`.
template <typename T>
T refused(T result) {
  error_code = EINVAL;
  return result;
}

// A stream for the open handle `handle`, or null when all are in use.
FILE* stream_for(int handle, int flags) {
  for (FILE& stream : streams) {
    if ((stream._flags & kInUse) == 0) {
      stream._flags = kInUse | flags;
      stream._fileno = handle;
      return &stream;
    }
  }
  return nullptr;
}

// Notes the identity of the file `path`, just opened as `handle`, for
// stream_identity. Only a file opened to be read (KORVANEX.CFG) or created
// new (the dialog's KORVANEX.CFG) is asked for one, so a file opened "w+b"
// (a bulletin) costs no TRUENAME.
void note_identity(std::uint16_t handle, const char* path) {
  noted_identity = dos::path_identity(path);
  noted_handle = handle;
}

// True when `handle`, just opened, is a device other than the null device
// and the console, by its device information: a port or a printer that DOS
// names in every directory (AUX, COM1.ANS), which opening writes nothing to.
bool takes_no_file(std::uint16_t handle) {
  std::uint16_t info = 0;
  if (dos::device_information(handle, info) != 0) return false;
  return (info & dos::kIsDevice) != 0 && (info & (dos::kIsNullDevice | dos::kIsConsole)) == 0;
}

// Writes all `size` bytes of `bytes` to `handle`; DOS's error code, or
// insufficient disk space when DOS takes fewer.
std::uint16_t write_all(std::uint16_t handle, const char* bytes, std::uint16_t size) {
  std::uint16_t done = 0;
  if (const std::uint16_t code = dos::write(handle, bytes, size, done); code != 0) return code;
  return done == size ? 0 : dos::kInsufficientDiskSpace;
}

// Writes `size` bytes of `bytes` as text: each LF as CR LF. The LFs are
// found with memchr, the 386's string scan, so a text of none (the panel)
// costs one scan and one write.
std::uint16_t write_text(std::uint16_t handle, const char* bytes, std::size_t size) {
  static const char kCrLf[] = {'\r', '\n'};
  for (;;) {
    const auto* line_feed = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const std::size_t line =
        line_feed == nullptr ? size : static_cast<std::size_t>(line_feed - bytes);
    if (line > 0) {
      if (const std::uint16_t code = write_all(handle, bytes, static_cast<std::uint16_t>(line));
          code != 0) {
        return code;
      }
    }
    if (line_feed == nullptr) return 0;
    if (const std::uint16_t code = write_all(handle, kCrLf, sizeof kCrLf); code != 0) return code;
    bytes = line_feed + 1;
    size -= line + 1;
  }
}

}  // namespace

FILE* stdin = &streams[0];
FILE* stdout = &streams[1];
FILE* stderr = &streams[2];

extern "C" {

int* __errno_location() noexcept { return &error_code; }

FILE* fopen(const char* path, const char* mode) {
  if (!dos::libc::fopen_gives(mode)) return refused<FILE*>(nullptr);
  std::uint16_t handle = 0;
  int flags = 0;
  if (dos::libc::spelled(mode, "rb")) {
    if (const std::uint16_t code = dos::open(path, 0, handle); code != 0) {
      return failed(code, nullptr);
    }
    note_identity(handle, path);
  } else {
    // From the cut to the close a Ctrl-Break waits: a bulletin holds its
    // old bytes or all its new ones, never none.
    flags = kHoldsBreak;
    dos::hold_break();
    std::uint16_t code = dos::open(path, 2, handle);
    if (code == 0) {
      if (takes_no_file(handle)) {
        (void)dos::close(handle);
        dos::release_break();
        error_code = kRefusedDeviceError;
        return nullptr;
      }
      std::uint16_t done = 0;
      code = dos::write(handle, nullptr, 0, done);
      if (code != 0) (void)dos::close(handle);
    } else if (code == dos::kFileNotFound) {
      code = dos::create(path, false, handle);
    }
    if (code != 0) {
      dos::release_break();
      return failed(code, nullptr);
    }
  }
  FILE* stream = stream_for(handle, flags);
  if (stream == nullptr) {
    (void)dos::close(handle);
    if ((flags & kHoldsBreak) != 0) dos::release_break();
    return failed(static_cast<std::uint16_t>(4), nullptr);  // too many open files
  }
  return stream;
}

int open(const char* path, int flags, ...) {
  if (flags != dos::libc::kOpenFlags) return refused(-1);
  std::uint16_t handle = 0;
  if (const std::uint16_t code = dos::create(path, true, handle); code != 0) {
    return failed(code, -1);
  }
  note_identity(handle, path);
  return handle;
}

FILE* fdopen(int handle, const char* mode) noexcept {
  if (!dos::libc::fdopen_gives(mode)) return refused<FILE*>(nullptr);
  FILE* stream = stream_for(handle, 0);
  return stream != nullptr ? stream : failed(static_cast<std::uint16_t>(4), nullptr);
}

int close(int handle) {
  if (const std::uint16_t code = dos::close(static_cast<std::uint16_t>(handle)); code != 0) {
    return failed(code, -1);
  }
  return 0;
}

int fclose(FILE* stream) {
  const int handle = stream->_fileno;
  const bool holds_break = (stream->_flags & kHoldsBreak) != 0;
  stream->_flags = 0;
  if (handle == noted_handle) noted_handle = -1;
  const int result = close(handle) == 0 ? 0 : EOF;
  if (holds_break) dos::release_break();
  return result;
}

int setvbuf(FILE* /*stream*/, char* buffer, int mode, std::size_t size) noexcept {
  return dos::libc::setvbuf_gives(buffer, mode, size) ? 0 : refused(-1);
}

int fflush(FILE* /*stream*/) { return 0; }

int ferror(FILE* stream) noexcept { return (stream->_flags & kError) != 0 ? 1 : 0; }

std::size_t fread(void* bytes, std::size_t size, std::size_t count, FILE* stream) {
  const std::size_t wanted = size * count;
  std::size_t got = 0;
  if (stream == stdin) {
    while (got < wanted) {
      if (input_at == input_end) {
        input_at = input_end = 0;
        const auto handle = static_cast<std::uint16_t>(stream->_fileno);
        if (const std::uint16_t code = dos::read(handle, input, kInputBytes, input_end);
            code != 0) {
          stream->_flags |= kError;
          error_code = code;
          break;
        }
        if (input_end == 0) break;
      }
      static_cast<char*>(bytes)[got++] = input[input_at++];
    }
    return size == 0 ? 0 : got / size;
  }
  while (got < wanted) {
    const std::size_t piece = wanted - got < 0x8000 ? wanted - got : 0x8000;
    std::uint16_t done = 0;
    if (const std::uint16_t code =
            dos::read(static_cast<std::uint16_t>(stream->_fileno),
                      static_cast<char*>(bytes) + got, static_cast<std::uint16_t>(piece), done);
        code != 0) {
      stream->_flags |= kError;
      error_code = code;
      break;
    }
    got += done;
    // DOS reads a file whole but at its end: a short read is the end, and
    // asking again would only cost another call that gives nothing.
    if (done < piece) break;
  }
  return size == 0 ? 0 : got / size;
}

int fgetc(FILE* stream) {
  unsigned char byte = 0;
  return fread(&byte, 1, 1, stream) == 1 ? byte : EOF;
}

std::size_t fwrite(const void* bytes, std::size_t size, std::size_t count, FILE* stream) {
  const std::size_t total = size * count;
  const auto* from = static_cast<const char*>(bytes);
  const auto handle = static_cast<std::uint16_t>(stream->_fileno);
  std::uint16_t code = 0;
  if ((stream->_flags & kText) != 0) {
    code = write_text(handle, from, total);
  } else {
    for (std::size_t at = 0; at < total && code == 0;) {
      const std::size_t piece = total - at < 0x8000 ? total - at : 0x8000;
      code = write_all(handle, from + at, static_cast<std::uint16_t>(piece));
      at += piece;
    }
  }
  if (code != 0) {
    stream->_flags |= kError;
    error_code = code;
    return 0;
  }
  return count;
}

void rewind(FILE* stream) {
  stream->_flags &= ~kError;
  if (const std::uint16_t code = dos::rewind(static_cast<std::uint16_t>(stream->_fileno));
      code != 0) {
    error_code = code;
  }
}

int remove(const char* path) noexcept {
  if (const std::uint16_t code = dos::remove(path); code != 0) return failed(code, -1);
  return 0;
}

}  // extern "C"

namespace dos {

FileIdentity handle_identity(int handle) {
  return handle == noted_handle ? noted_identity : FileIdentity{};
}

}  // namespace dos
