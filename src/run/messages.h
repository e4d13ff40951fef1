// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Every text korvanex prints but the closing panel: the dialog's prompts,
// the answers to --version and --help, the configuration error and the
// one-line failure reports.
#pragma once

#include <cstdio>
#include <string_view>

#include "run/korvanex_cfg.h"

// Prints the first-run dialog's question for the path of the bulletin
// `which`, and on the next line the mark after which the answer is typed.
void print_prompt(std::FILE* out, Bulletin which);

// Prints the program's name and version as one line.
void print_version(std::FILE* out);

// Prints a few lines of usage: what a run does, that KORVANEX.CFG is read
// from the current directory and a first run asks for it, and where the
// manual is: the manual page on Linux, the README on Windows and DOS.
void print_usage(std::FILE* out);

// The configuration error: the bulletin `which`, at `path` as KORVANEX.CFG
// gives it, cannot be opened for writing. One line names the bulletin, its
// path and the system's reason `error`; an empty path, or one holding a NUL
// byte, is named as such instead, as the system never saw it. Two lines
// follow it: that KORVANEX.CFG is in error, and the advice to delete it.
void report_open_failure(std::FILE* out, Bulletin which,
                         std::string_view path, int error);

// The bulletin paths a run refuses although the system would open them.
enum class Refusal {
  kNamedPipe,     // a FIFO: the bytes would go to a reader, or nowhere
  kSocket,        // a Unix-domain socket
  kConfigItself,  // KORVANEX.CFG, which writing the bulletin would destroy
  kDevice,        // a port or printer that DOS and Windows name everywhere
  kPhantomDrive,  // DOS: a drive DOS would stop the run to ask a disk for
  kForbiddenName, // DOS: a name with a character DOS does not allow
  kProgramItself, // DOS: the running program's own file
};

// The configuration error for the bulletin `which` at `path`, refused for
// `refusal`, with the refusal in words as its reason in place of the
// system's.
void report_refusal(std::FILE* out, Bulletin which, std::string_view path,
                    Refusal refusal);

// One line: line `line` (1 or 2) of KORVANEX.CFG is longer than a run
// reads, with the bound kMaxLineBytes.
void report_long_line(std::FILE* out, int line);

// One line: KORVANEX.CFG is UTF-16 text, which holds no path a run can
// take, and the advice to save it as plain text.
void report_utf16_config(std::FILE* out);

// One line: the first-run answer for the bulletin `which` is longer than a
// run reads, with the bound kMaxLineBytes.
void report_long_answer(std::FILE* out, Bulletin which);

// What a run was doing with a file when the system refused it, which the
// report's first words name.
enum class Action {
  kOpening,
  kReading,
  kCreating,
  kWriting,
};

// One line: what failed (`action`), the file it failed on and the system's
// reason for `error`.
void report_error(std::FILE* out, Action action, std::string_view path,
                  int error);

// One line: the run needs more memory than it has. Only DOS, whose run has
// one small segment, can meet it.
void report_out_of_memory(std::FILE* out);

// One line: the program met a fault of its own that ends the run, where the
// C++ library would throw.
void report_internal_fault(std::FILE* out);
