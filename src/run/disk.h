// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The run's narrow way to the disk: reads piece by piece and whole-file
// writes through stdio streams in binary mode, each returning 0 or the
// system's error code.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Opens the file at `path` for reading, unbuffered, for read_stream; ENOENT
// when it does not exist.
int open_for_reading(const char* path, std::FILE*& file);

// Hands the bytes of `file`, from where it stands, to `take` in the pieces
// the stream reads them in (a few KiB at a most), until `take` returns false
// or the file ends. A piece is asked of the stream only after the one before
// was taken, so however long the file is, no more is read than `take` wants
// and one piece beyond.
int read_stream(std::FILE* file,
                const std::function<bool(std::string_view)>& take);

// Creates `path`, which must not exist yet, open for writing and reading.
int create_new_file(const char* path, std::FILE*& file);

// Writes all of `pieces`, one after the other, to `file`, through the
// stream's buffer, so a few pieces cost no more system calls than one.
int write_pieces(std::FILE* file, std::span<const std::string_view> pieces);

// Hands what `file` holds in its buffer to the system.
int flush_stream(std::FILE* file);

// Writes all of `bytes` to `file` and flushes them to the system.
int write_stream(std::FILE* file, std::string_view bytes);

// Closes `file`, reporting what the system says of the last buffered bytes.
int close_stream(std::FILE* file);

// Moves `file` back to its first byte and clears its error, reporting a
// move the system refuses.
int rewind_stream(std::FILE* file);

// Deletes the file at `path`.
int remove_file(const char* path);

// What keeps the system from taking a path whole: a path it is handed ends
// at its first NUL byte, so an empty one names no file and one holding a NUL
// would name another file than the one configured.
enum class PathFault {
  kNone,      // the system takes the path whole
  kEmpty,     // the path is empty
  kHoldsNul,  // the path holds a NUL byte
};

// What, if anything, keeps the system from taking `path` whole.
constexpr PathFault path_fault(std::string_view path) {
  if (path.empty()) return PathFault::kEmpty;
  if (path.find('\0') != std::string_view::npos) return PathFault::kHoldsNul;
  return PathFault::kNone;
}

// True for a path the system takes whole (path_fault finds nothing).
constexpr bool usable_path(std::string_view path) {
  return path_fault(path) == PathFault::kNone;
}

// How replacing a file ended.
enum class ReplaceResult {
  kReplaced,     // the file holds exactly the new bytes
  kOpenFailed,   // it could not be created or opened; nothing was written
  kWriteFailed,  // it was opened and cut, but a write or the close failed
};

// Creates `path` or cuts it to zero length, writes `pieces` one after the
// other and closes it. `error` receives the system's error code of a failure.
ReplaceResult replace_file(const std::string& path,
                           std::span<const std::string_view> pieces,
                           int& error);
