// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The harness that starts korvanex for the end-to-end tests, checked on
// stand-ins: a run that never ends fails its test at its time limit instead
// of holding up the whole suite, and a run that never started, or a stamp
// outside the run, fails it saying what was found.

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "korvanex_process.h"
#include "time_zone.h"

namespace {

// True when the process `pid` has ended, or ends within `limit`.
bool ends_within(pid_t pid, std::chrono::milliseconds limit) {
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return errno == ESRCH;
  pollfd ready{process, POLLIN, 0};
  const bool ended = poll(&ready, 1, static_cast<int>(limit.count())) == 1;
  close(process);
  return ended;
}

// A stand-in that never ends, and has started a process of its own that
// never ends either, is killed with it at the time limit given for the run,
// and the test is told that it timed out.
TEST(RunKorvanex, KillsARunPastItsTimeLimitWithItsProcessGroup) {
  ScratchDir dir;
  RunOptions options;
  options.stand_in = {"sh", "-c", "sleep 1000 & echo $! >sleeper; wait"};
  options.time_limit = std::chrono::seconds(2);
  ASSERT_LT(options.time_limit, kRunTimeLimit);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(result = run_korvanex(dir.path(), options),
                          "timed out: it did not end within 2 s");
  EXPECT_GE(std::chrono::steady_clock::now() - start, options.time_limit);
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.status, -1);

  const std::string sleeper = read_file(dir.path() / "sleeper");
  ASSERT_FALSE(sleeper.empty()) << "the stand-in did not start its own process";
  EXPECT_TRUE(ends_within(static_cast<pid_t>(std::stol(sleeper)), std::chrono::seconds(10)))
      << "the stand-in's own process " << sleeper << " outlived the run";
}

// A run the harness cannot start, or whose runner says it could not start
// the program, fails its test saying so, and why, whatever it left.
TEST(RunKorvanex, SaysARunThatNeverStartedDidNotStart) {
  ScratchDir dir;
  RunOptions options;
  options.stand_in = {"/nonexistent/korvanex-stand-in"};
  RunResult result;
  EXPECT_NONFATAL_FAILURE(
      result = run_korvanex(dir.path(), options),
      "did not start: cannot execute /nonexistent/korvanex-stand-in: No such file or directory");
  EXPECT_EQ(result.not_started,
            "cannot execute /nonexistent/korvanex-stand-in: No such file or directory");

  options.stand_in = {"true"};
  EXPECT_NONFATAL_FAILURE(
      result = run_korvanex(dir.path() / "gone", options),
      "did not start: cannot enter " + (dir.path() / "gone").string() +
          ": No such file or directory");

  options.input_file = (dir.path() / "no-input").string();
  EXPECT_NONFATAL_FAILURE(result = run_korvanex(dir.path(), options),
                          "did not start: cannot open " + dir.file("no-input") +
                              " as its standard input: No such file or directory");

  // Wine's words, as a run under 64-bit Wine wrote them to standard output
  // when its loader fell back to start.exe, which could not start the
  // program either; the stand-in ends with start.exe's status.
  options = {};
  options.stand_in = {"sh", "-c",
                      "printf 'Application could not be started, or no application associated "
                      "with the specified file.\nShellExecuteEx failed: Internal "
                      "error.\r\n\n'; exit 1"};
  EXPECT_NONFATAL_FAILURE(
      result = run_korvanex(dir.path(), options),
      "did not start: its runner says \"Application could not be started, or no application "
      "associated with the specified file. ShellExecuteEx failed: Internal error.\"");
  EXPECT_EQ(result.status, 1);

  // Wine's loader, on standard error.
  options.stand_in = {"sh", "-c",
                      "echo 'wine: failed to open \"/tmp/x/korvanex.exe\": c0000135' >&2; exit 1"};
  // The report gives the runner's standard error whole, which says more
  // when Wine is asked for its own messages.
  EXPECT_NONFATAL_FAILURE(
      result = run_korvanex(dir.path(), options),
      R"(did not start: its runner says "wine: failed to open "/tmp/x/korvanex.exe": c0000135"; )"
      R"(its standard error: "wine: failed to open \"/tmp/x/korvanex.exe\": c0000135\n")");

  // A run that started says nothing of the kind.
  options.stand_in = {"sh", "-c", "echo 'fixme:ntdll:NtQuerySystemInformation' >&2; exit 1"};
  result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.not_started, "");
  EXPECT_EQ(result.status, 1);
}

// The runners' words for a program they could not start, and the notes
// that are not that, each as a runner writes it to standard error.
TEST(RunKorvanex, KnowsTheRunnersWordsForAProgramTheyCouldNotStart) {
  struct Case {
    std::string err;
    std::string failure;
  };
  const Case cases[] = {
      {"wine: failed to open \"/tmp/x/korvanex.exe\": c0000135\n",
       "wine: failed to open \"/tmp/x/korvanex.exe\": c0000135"},
      {"wine: created the configuration directory '/root/.wine'\n"
       "wine: could not load kernel32.dll, status c0000135\n",
       "wine: could not load kernel32.dll, status c0000135"},
      {"wine: '/tmp/p' is not owned by you\n", "wine: '/tmp/p' is not owned by you"},
      {"wine: '/tmp/p' is a 32-bit installation, it cannot support 64-bit applications.\n",
       "wine: '/tmp/p' is a 32-bit installation, it cannot support 64-bit applications."},
      {"", ""},
      {"wine: created the configuration directory '/root/.wine'\n", ""},
      {"wine: could not open working directory L\"unix\\tmp\\\", starting in the Windows "
       "directory.\n",
       ""},
      {"wine: Unhandled page fault on read access to 0000000000000000 at address "
       "0000000140001234\n",
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runner_start_failure(c.err), c.failure) << c.err;
}

// A stamp outside the run is reported with the window tried: the seconds of
// the run itself, and under DOS, whose machines keep their own clock, the
// second before too.
TEST(StampWindow, NamesTheStampFoundAndTheWindowTried) {
  const TimeZone utc("UTC0");
  const std::time_t before = 1799089438;  // Mon Jan 04 19:03:58 2027 UTC
  const std::time_t after = before + 1;
  const bool dos = machine().system == System::kDos;
  EXPECT_NONFATAL_FAILURE(
      expect_stamp_between("Mon Jan 04 19:04:00 2027", before, after),
      std::string("stamp \"Mon Jan 04 19:04:00 2027\" is not the time of the run: it is none "
                  "of the stamps from \"") +
          (dos ? "Mon Jan 04 19:03:57 2027" : "Mon Jan 04 19:03:58 2027") +
          "\" to \"Mon Jan 04 19:03:59 2027\"");
  EXPECT_NONFATAL_FAILURE(expect_stamp_between("Mon Jan 04 19:03:56 2027", before, after),
                          "stamp \"Mon Jan 04 19:03:56 2027\" is not the time of the run");
  expect_stamp_between("Mon Jan 04 19:03:58 2027", before, after);
  expect_stamp_between("Mon Jan 04 19:03:59 2027", before, after);
  if (!dos) {
    EXPECT_NONFATAL_FAILURE(expect_stamp_between("Mon Jan 04 19:03:57 2027", before, after),
                            "is not the time of the run");
  } else {
    expect_stamp_between("Mon Jan 04 19:03:57 2027", before, after);
  }
}

// The clocks a run is timed by, read around the clocks a program may read
// (the C library's time(), as korvanex on Linux, and the precise clock, as
// Wine) while a second begins: the one before never shows a later second
// than either, nor the one after an earlier. The precise clock begins a
// second up to a tick before the coarse one, so the readings go on until
// the coarse clock has begun one.
TEST(StampWindow, BracketsEveryClockAProgramMayReadAsASecondBegins) {
  const std::time_t start = clock_before_run();
  for (long i = 0; clock_before_run() == start; ++i) {
    const std::time_t before = clock_before_run();
    const std::time_t coarse = std::time(nullptr);
    timespec precise{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &precise), 0);
    const std::time_t after = clock_after_run();
    ASSERT_LE(before, coarse) << "reading " << i;
    ASSERT_LE(before, precise.tv_sec) << "reading " << i;
    ASSERT_LE(coarse, after) << "reading " << i;
    ASSERT_LE(precise.tv_sec, after) << "reading " << i;
  }
}

}  // namespace
