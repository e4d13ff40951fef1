// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Reads what `strace -f -o FILE` wrote of a run, to find the system call
// that a later run of the same set-up is to fail with `strace --inject`:
// the open of one file, or the first read, write or close of the descriptor
// that open gave. A call is found by what it does, never by a count typed into a
// test, which would shift with the C library, the time zone and the runner.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One system call as strace wrote it.
struct TracedCall {
  std::string pid;   // the process that made it, "" when strace gave none
  std::string name;  // "openat", "close", ...
  std::string args;  // what stands between its parentheses
  long result = 0;   // what it returned, -1 for an error
  bool injected = false;  // strace made it fail
};

// The calls of a trace, in order; lines that are no call (a signal, an
// exit) are left out, and a call split by another process's line is put
// together again.
std::vector<TracedCall> parse_trace(std::string_view text);

// A call made on a file.
enum class FileCall { kOpen, kClose, kWrite, kRead };

// Where a call lies in the trace, as --inject=NAME:when=ORDINAL counts: the
// ORDINAL-th call named NAME that its process made.
struct CallPlace {
  std::string name;
  int ordinal = 0;
  std::string args;  // the call's own arguments, to know it again
};

// The `which` call on the file at `path` (as the run names it): its first
// successful open (open, openat or creat), or the first close, write or
// read, by the same process, of the descriptor that open returned, before
// that descriptor is closed. nullopt when the trace has no such call.
std::optional<CallPlace> find_file_call(const std::vector<TracedCall>& calls,
                                        std::string_view path, FileCall which);

// What the call `name` with the arguments `args` is made on, to know it
// again in another run: the file an open names, else the descriptor, its
// first argument. Never a buffer, which strace shows by its bytes when a
// read succeeded and by its address when it failed.
std::string call_target(std::string_view name, std::string_view args);

// The strace option that makes the call at `place` fail with `error`
// ("EIO"): "--inject=close:error=EIO:when=4".
std::string inject_option(const CallPlace& place, std::string_view error);
