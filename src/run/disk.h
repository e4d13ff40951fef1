// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The run's narrow way to the disk: reads a byte at a time and whole-file
// writes through stdio streams in binary mode, each returning 0 or the
// system's error code.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Opens the file at `path` for reading; ENOENT when it does not exist.
int open_for_reading(const char* path, std::FILE*& file);

// Hands the bytes of `file`, from where it stands, to `take` one at a time,
// until `take` returns false or the file ends. A byte is asked of the stream
// only after the one before was taken, so nothing is read beyond what `take`
// wants (and the stream's own buffer), however long the file is.
int read_stream(std::FILE* file, const std::function<bool(char)>& take);

// Creates `path`, which must not exist yet, open for writing and reading.
int create_new_file(const char* path, std::FILE*& file);

// Writes all of `bytes` to `file` and flushes them to the system.
int write_stream(std::FILE* file, std::string_view bytes);

// Closes `file`, reporting what the system says of the last buffered bytes.
int close_stream(std::FILE* file);

// How replacing a file ended.
enum class ReplaceResult {
  kReplaced,     // the file holds exactly the new bytes
  kOpenFailed,   // it could not be created or opened; nothing was written
  kWriteFailed,  // it was opened and cut, but a write or the close failed
};

// Creates `path` or cuts it to zero length, writes `bytes` and closes it.
// `error` receives the system's error code of a failure.
ReplaceResult replace_file(const std::string& path, std::string_view bytes,
                           int& error);
