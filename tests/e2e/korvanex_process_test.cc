// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The harness that starts korvanex for the end-to-end tests, checked on a
// stand-in: a run that never ends fails its test at its time limit instead
// of holding up the whole suite.

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "korvanex_process.h"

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

}  // namespace
