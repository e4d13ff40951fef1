// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Runs the built korvanex as a real process in a scratch directory, for the
// end-to-end tests, and reads back every file it leaves.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine_under_test.h"
#include "scratch_dir.h"

// How long one run may take before it is killed and its test fails: long
// enough for Wine to start up, or for qemu to translate the program on a
// machine of two slow cores, far beyond what a native run takes.
inline constexpr std::chrono::milliseconds kRunTimeLimit = std::chrono::seconds(60);

// How one run of korvanex went.
struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;  // everything it wrote to standard output
  std::string err;  // everything it wrote to standard error
  // What reached the terminal of RunOptions::console, when it had one.
  std::string console;
  bool timed_out = false;  // it was killed at its time limit
  // Why the program never started, "" when it did: the harness could not
  // start the run, or the runner said it could not start the program.
  std::string not_started;
};

// How to start it.
struct RunOptions {
  // Standard input's bytes; nullopt starts it with standard input closed.
  std::optional<std::string> input = std::string();
  std::vector<std::string> args;
  // Run as user and group nobody, so file permissions hold even for root.
  bool unprivileged = false;
  // Extra environment entries, NAME=value.
  std::vector<std::string> env;
  // Standard input from the file at this path ("/dev/zero", say) instead of
  // `input`, when set.
  std::optional<std::string> input_file;
  // Standard output: captured into RunResult::out when nullopt, else the file
  // at this path opened for writing ("/dev/full", say); "" starts it closed.
  std::optional<std::string> output_file;
  // Standard output a pipe whose reading end is closed before the run, as
  // `korvanex | true` leaves it once true has ended; overrides output_file.
  bool output_closed_pipe = false;
  // The most memory, in MiB, the run may take; 0 for no limit. It is an
  // address-space limit (RLIMIT_AS) where that works. AddressSanitizer,
  // Wine and qemu reserve far more address space than they use, so a
  // sanitized korvanex gets the sanitizer's own limits instead (the largest
  // single allocation and the resident size, a report and abort past them),
  // and korvanex.exe under Wine and a cross-built korvanex under qemu a
  // data-segment limit (RLIMIT_DATA), under qemu on top of its buffer of
  // translated code. Either way a run that reads its input without bound
  // ends in a failure, not a success.
  std::size_t memory_limit_mb = 0;
  // The largest file, in bytes, the run may write (RLIMIT_FSIZE), with
  // SIGXFSZ ignored, as a shell's `ulimit -f` and `trap '' XFSZ` leave it: a
  // write past it fails with EFBIG, as on a full disk; 0 for no limit. It
  // binds the file that catches standard output too, and under Wine Wine's
  // own writes to its prefix. Under DOSBox it binds DOSBox alone, and so
  // the files of the DOS program and its redirected output; FreeDOS's
  // runner has none to give.
  std::size_t file_size_limit_bytes = 0;
  // How long the run may take. Past it the run is killed with every
  // process of its process group, and the calling test fails saying so.
  std::chrono::milliseconds time_limit = kRunTimeLimit;
  // A command put in front of the program and $KORVANEX_RUNNER, which starts
  // them: strace with its options, say.
  std::vector<std::string> wrapper;
  // A command started instead of korvanex and $KORVANEX_RUNNER, with `args`
  // after it, when not empty: a stand-in for the harness's own tests.
  std::vector<std::string> stand_in;
  // Another program of the build, started through $KORVANEX_RUNNER in
  // korvanex's place when set: a DOS test program beside KORVANEX.EXE.
  std::optional<std::string> program;
  // Standard error a terminal of its own, whose bytes RunResult::console
  // gets: Wine makes it korvanex.exe's console, which CON and CONOUT$ name.
  bool console = false;
};

// This machine's clock in whole seconds just before a run starts: no later
// than any clock of this machine can show from then on. It is the coarse
// clock, which lags the precise one by up to a tick (std::time(), and
// korvanex's own clock on Linux, read it too).
std::time_t clock_before_run();

// This machine's clock in whole seconds just after a run has ended: no
// earlier than any clock of this machine showed until then. It is the
// precise clock, which Wine serves korvanex.exe's clock from.
std::time_t clock_after_run();

// The earliest time a run that started at `before` (clock_before_run) may
// show in its stamp: `before` itself, for a program that reads this
// machine's clock (natively, under qemu and under Wine); under DOS, whose
// machines keep a clock of their own, set from this machine's in whole
// seconds and counted on in DOS's ticks, the second before too.
std::time_t earliest_stamp_time(std::time_t before);

// The latest time a run that ended at `after` (clock_after_run) may show in
// its stamp: `after` itself.
std::time_t latest_stamp_time(std::time_t after);

// Checks that `stamp` is the local time of a moment of a run that started at
// `before` and ended at `after`; a stamp outside is reported with the first
// and last stamp of the window tried.
void expect_stamp_between(const std::string& stamp, std::time_t before, std::time_t after);

// What a run's runner says in `output`, the run's standard error or
// output, when it could not start the program at all (Wine's loader on
// standard error, or on standard output the start.exe it falls back to
// when it cannot load the program): from the line that says so to the
// end, each line end a space; "" when it says nothing of the kind. The
// words are the runner's, never korvanex's.
std::string runner_start_failure(const std::string& output);

// The korvanex program the runs start: the one built beside the tests, or
// $KORVANEX_BIN, as an absolute path.
std::string korvanex_program();

// The running program's own file as it sees itself: korvanex_program(),
// under Wine as program_path gives it, and under DOS the file both DOS
// runners copy it to and run, D:\PROGRAM.EXE.
std::string own_program_path();

// Starts korvanex in `dir`, in a process group of its own, and waits for it
// up to options.time_limit. The program is korvanex_program();
// $KORVANEX_RUNNER (for instance "wine") is put in front of
// it when set. A run past its time limit is killed, group and all, and adds
// a failure to the calling test; so does a run that never started, saying
// why (RunResult::not_started).
RunResult run_korvanex(const std::filesystem::path& dir,
                       const RunOptions& options = {});

// True when the tests run as root, where permissions stop nothing.
bool running_as_root();

// The name a file that a run creates at the relative path `name` gets on
// this machine's disk: `name` itself, but under DOS, which stores a new
// file by its DOS name, the last part cut to 8.3 and in capitals
// ("news.ans" becomes NEWS.ANS, "newsbulletin.ansi" NEWSBULL.ANS); a name
// with a space or a control character, which DOS cannot hold, as it is.
std::string created_name(const std::string& name);

// The most bytes a line of KORVANEX.CFG may hold, as the tests know it for
// each system: DOS's 79 (a DOS path, an 80-byte field with its
// terminator), 64 KiB everywhere else.
std::size_t line_bound();

// Standard output of a DOS program as text of this machine: each CR LF as
// LF. DOS writes every line end as CR LF, so a bare LF fails the calling
// test.
std::string from_dos_text(const std::string& text);

// `path`, an absolute path of this machine, as the program sees it: itself
// on Linux, under Wine the same place on drive Z:, which Wine maps onto
// the root directory (/tmp/x becomes Z:\tmp\x), and under DOS, which
// sees only the run's directory, that directory as drive C: ("C:").
std::string program_path(const std::filesystem::path& path);
