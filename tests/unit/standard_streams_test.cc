// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The standard descriptors korvanex starts with: a closed one is reopened on
// the null device, an open one is left alone, and no file opened afterwards
// can take the number of standard input, output or error; a write to a pipe
// nobody reads fails instead of killing the run.

#include "run/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Why a check in the child process failed, as its exit status.
enum Failure : int {
  kPassed = 0,
  kStillClosed = 10,  // + descriptor: left closed
  kNotNull = 20,      // + descriptor: reopened, but not on the null device
  kWrongMode = 30,    // + descriptor: reopened for the wrong direction
  kReplaced = 40,     // + descriptor: was open, now names another file
  kNumberTaken = 50,  // a file opened afterwards took a standard number
  kReported = 60,     // it reported a failure to open the null device
};

// Closes the descriptors `closed`, prepares the standard streams and checks
// every standard descriptor afterwards; returns a Failure.
int check_after_prepare(const std::vector<int>& closed) {
  std::array<struct stat, 3> before{};
  std::array<bool, 3> expect_null{};
  for (int fd = 0; fd < 3; ++fd) {
    expect_null[fd] = fstat(fd, &before[fd]) != 0;
  }
  for (const int fd : closed) {
    close(fd);
    expect_null[fd] = true;
  }

  if (prepare_standard_streams() != 0) return kReported;

  struct stat null_device {};
  if (stat("/dev/null", &null_device) != 0) return kNotNull;
  for (int fd = 0; fd < 3; ++fd) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return kStillClosed + fd;
    if (expect_null[fd]) {
      if (!S_ISCHR(now.st_mode) || now.st_rdev != null_device.st_rdev) return kNotNull + fd;
      const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
      if (mode != (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)) return kWrongMode + fd;
    } else if (now.st_dev != before[fd].st_dev || now.st_ino != before[fd].st_ino) {
      return kReplaced + fd;
    }
  }
  const int next = open("/dev/null", O_RDONLY);
  if (next >= 0 && next <= STDERR_FILENO) return kNumberTaken;
  return kPassed;
}

TEST(PrepareStandardStreams, ReopensClosedDescriptorsOnTheNullDevice) {
  const std::vector<std::vector<int>> cases = {
      {},                                            // none closed: all stay
      {STDIN_FILENO},                                // read side
      {STDOUT_FILENO},                               // where KORVANEX.CFG would land
      {STDERR_FILENO},
      {STDIN_FILENO, STDOUT_FILENO},
      {STDOUT_FILENO, STDERR_FILENO},
      {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},  // started with none at all
  };
  for (const auto& closed : cases) {
    std::string name = "closed:";
    for (const int fd : closed) {
      name += ' ';
      name += std::to_string(fd);
    }
    SCOPED_TRACE(name);
    // In a child process: the closed descriptors must not leak into the
    // test runner. Its exit status is the Failure.
    EXPECT_EXIT(_exit(check_after_prepare(closed)), testing::ExitedWithCode(kPassed), "");
  }
}

// Writes to a pipe whose reading end is closed, after preparing the standard
// streams with SIGPIPE as a shell leaves it; exits 0 when the write failed
// with EPIPE and the process lived on, which without the preparation SIGPIPE
// would not allow.
[[noreturn]] void write_to_closed_pipe() {
  (void)std::signal(SIGPIPE, SIG_DFL);
  if (prepare_standard_streams() != 0) _exit(4);
  std::array<int, 2> fds{};
  if (pipe(fds.data()) != 0) _exit(2);
  close(fds[0]);
  const ssize_t written = write(fds[1], "x", 1);
  _exit(written == -1 && errno == EPIPE ? 0 : 3);
}

TEST(PrepareStandardStreams, AClosedPipeFailsTheWriteInsteadOfEndingTheRun) {
  EXPECT_EXIT(write_to_closed_pipe(), testing::ExitedWithCode(0), "");
}

}  // namespace
