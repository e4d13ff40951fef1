// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The reading of a run's strace output that the fault table's injected
// faults rely on: a wrong count would fail another call than the row names.

#include "syscall_trace.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A first run as strace -f writes it, with what makes counting hard: a
// failed open of the same file, a write whose bytes hold ") = ", a call
// split by another process's line, that process's own close of a
// descriptor of the same number, a descriptor closed unwritten and then
// reused, and lines that are no call.
const char* const kTrace =
    "100 openat(AT_FDCWD, \"/etc/localtime\", O_RDONLY|O_CLOEXEC) = 3\n"
    "100 close(3)                          = 0\n"
    "100 openat(AT_FDCWD, \"KORVANEX.CFG\", O_RDONLY) = -1 ENOENT (No such file or directory)\n"
    "100 openat(AT_FDCWD, \"KORVANEX.CFG\", O_RDWR|O_CREAT|O_EXCL, 0666) = 3\n"
    "100 write(1, \"Please Enter Color Bulletin Name\"..., 43) = 43\n"
    "100 write(3, \"a) = 5\\r\\nnews.asc\", 16) = 16\n"
    "100 close(3 <unfinished ...>\n"
    "101 close(3)                          = 0\n"
    "100 <... close resumed>)              = 0\n"
    "100 openat(AT_FDCWD, \"news.ans\", O_RDWR|O_CREAT|O_TRUNC, 0666) = 3\n"
    "100 close(3)                          = 0\n"
    "100 openat(AT_FDCWD, \"news.asc\", O_RDWR|O_CREAT|O_TRUNC, 0666) = 3\n"
    "100 --- SIGPIPE {si_signo=SIGPIPE, si_code=SI_USER} ---\n"
    "100 write(3, \"\\r\\n  \"..., 1368)    = 1368\n"
    "100 close(3)                          = -1 EIO (Input/output error) (INJECTED)\n"
    "100 +++ exited with 1 +++\n";

TEST(SyscallTrace, FindsTheCallOnTheFileTheRunOpened) {
  struct {
    const char* path;
    FileCall which;
    std::optional<CallPlace> expected;
  } const cases[] = {
      {"KORVANEX.CFG", FileCall::kOpen,
       CallPlace{"openat", 3, "AT_FDCWD, \"KORVANEX.CFG\", O_RDWR|O_CREAT|O_EXCL, 0666"}},
      {"KORVANEX.CFG", FileCall::kWrite, CallPlace{"write", 2, "3, \"a) = 5\\r\\nnews.asc\", 16"}},
      {"KORVANEX.CFG", FileCall::kClose, CallPlace{"close", 2, "3"}},
      {"news.asc", FileCall::kWrite, CallPlace{"write", 3, "3, \"\\r\\n  \"..., 1368"}},
      {"news.asc", FileCall::kClose, CallPlace{"close", 4, "3"}},
      // Closed unwritten: the later write to descriptor 3 is another file's.
      {"news.ans", FileCall::kWrite, std::nullopt},
      {"news", FileCall::kOpen, std::nullopt},
      {"/dev/null", FileCall::kOpen, std::nullopt},
  };
  const std::vector<TracedCall> calls = parse_trace(kTrace);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " call " + std::to_string(static_cast<int>(c.which)));
    const std::optional<CallPlace> found = find_file_call(calls, c.path, c.which);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_EQ(found->name, c.expected->name);
    EXPECT_EQ(found->ordinal, c.expected->ordinal);
    EXPECT_EQ(found->args, c.expected->args);
  }
}

// Strace's own mark of a call it failed is read, on that call alone.
TEST(SyscallTrace, TellsTheInjectedCall) {
  const std::vector<TracedCall> calls = parse_trace(kTrace);
  ASSERT_EQ(calls.size(), 13U);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].injected, i == calls.size() - 1) << i;
  }
  EXPECT_EQ(calls.back().result, -1);
}

// A first run's read of KORVANEX.CFG, and the later run's read of it that
// strace failed, whose buffer strace shows by its address instead of the
// bytes read: the read is found by its descriptor, and both runs' reads are
// the same call, while another descriptor's read is not.
TEST(SyscallTrace, KnowsAFailedReadAgainWithoutItsBuffer) {
  const char* const first_run =
      "200 openat(AT_FDCWD, \"/etc/localtime\", O_RDONLY|O_CLOEXEC) = 3\n"
      "200 read(3, \"TZif2\\0\\0\"..., 4096) = 114\n"
      "200 close(3)                          = 0\n"
      "200 openat(AT_FDCWD, \"KORVANEX.CFG\", O_RDONLY) = 3\n"
      "200 read(3, \"news.ans\\r\\nnews.asc\", 4096) = 18\n"
      "200 close(3)                          = 0\n";
  const char* const failing_run =
      "300 read(3, 0x5581d2a0b2a0, 4096)     = -1 EIO (Input/output error) (INJECTED)\n"
      "300 read(4, 0x5581d2a0b2a0, 4096)     = -1 EIO (Input/output error)\n";
  const std::optional<CallPlace> read =
      find_file_call(parse_trace(first_run), "KORVANEX.CFG", FileCall::kRead);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "read");
  EXPECT_EQ(read->ordinal, 2);
  EXPECT_EQ(inject_option(*read, "EIO"), "--inject=read:error=EIO:when=2");
  const std::vector<TracedCall> failed = parse_trace(failing_run);
  ASSERT_EQ(failed.size(), 2U);
  EXPECT_TRUE(failed[0].injected);
  EXPECT_NE(failed[0].args, read->args);
  EXPECT_EQ(call_target(failed[0].name, failed[0].args), call_target(read->name, read->args));
  EXPECT_NE(call_target(failed[1].name, failed[1].args), call_target(read->name, read->args));
  // An open is known by the file it names, whatever its flags.
  EXPECT_EQ(call_target("openat", "AT_FDCWD, \"/dev/null\", O_RDWR"),
            call_target("openat", "AT_FDCWD, \"/dev/null\", O_RDONLY"));
  EXPECT_EQ(call_target("open", "\"/dev/null\", O_RDWR"), "/dev/null");
}

// A trace that could not be read, or holds no call, finds nothing: a row
// whose first run left no trace fails instead of injecting nothing.
TEST(SyscallTrace, FindsNothingInAnEmptyTrace) {
  EXPECT_FALSE(find_file_call(parse_trace(""), "news.ans", FileCall::kOpen));
  EXPECT_FALSE(find_file_call(parse_trace("strace: exec: No such file or directory\n"),
                              "news.ans", FileCall::kOpen));
}

}  // namespace
