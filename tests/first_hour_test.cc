// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A new board's first hour, end to end: a first run that agrees with every
// run after it.

#include <string>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "korvanex_process.h"

namespace {

// A first run uses exactly what it stored and reads back, so the run after
// it, which asks nothing, prints the same lines and ends the same way.
TEST(FirstRun, EndsAsEveryLaterRunDoes) {
  struct {
    const char* name;
    std::string input;
    int status;
    std::string out;  // after the prompts, on both runs
    std::string written;  // a bulletin both runs write, or ""
    std::string not_written;  // a file neither run may write, or ""
  } const cases[] = {
      {"a NUL byte in the first answer", std::string("a\0b\nc\n", 6), 1,
       nul_path_error("color"), "", "a"},
      {"0x1A in the first answer", "a\x1A" "b\nc\n", 1, empty_path_error("ASCII"), "a", "c"},
      {"a CR inside the first answer", "news\r.ans\nnews.asc\n", 0, kSuccessOutput,
       "news.ans", "news\r.ans"},
      {"a space after the first answer", "news.ans \nnews.asc\n", 0, kSuccessOutput,
       "news.ans", "news.ans "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    RunOptions first;
    first.input = c.input;
    const RunResult asked = run_korvanex(dir.path(), first);
    EXPECT_EQ(asked.status, c.status);
    EXPECT_EQ(asked.out, kPrompts + c.out);
    const auto stored = dir.files();
    ASSERT_EQ(stored.count("KORVANEX.CFG"), 1U);

    const RunResult later = run_korvanex(dir.path());
    EXPECT_EQ(later.status, c.status);
    EXPECT_EQ(later.out, c.out);
    const auto files = dir.files();
    EXPECT_EQ(files.at("KORVANEX.CFG"), stored.at("KORVANEX.CFG"));
    if (!c.written.empty()) {
      EXPECT_EQ(files.count(c.written), 1U) << c.written;
    }
    EXPECT_EQ(files.count(c.not_written), 0U) << c.not_written;
  }
}

}  // namespace
