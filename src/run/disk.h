// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The run's narrow way to the disk: whole-file reads and writes through
// stdio streams in binary mode, each returning 0 or the system's error code.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Reads what is left of `file` into `bytes`.
int read_stream(std::FILE* file, std::string& bytes);

// Reads the whole file at `path` into `bytes`; ENOENT when it does not exist.
int read_whole_file(const char* path, std::string& bytes);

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
