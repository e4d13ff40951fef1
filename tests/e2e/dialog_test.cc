// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The first-run dialog on a real console, end to end: each prompt reaches a
// pipe before its answer is read, as a script that answers it needs.

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "korvanex_process.h"

namespace {

namespace fs = std::filesystem;

// Waits up to `seconds` for `fd` to have bytes and appends them to `text`;
// false at the end of the output or when nothing came.
bool read_some(int fd, std::string& text, int seconds) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, seconds * 1000) <= 0) return false;
  std::array<char, 4096> piece{};
  const ssize_t got = read(fd, piece.data(), piece.size());
  if (got <= 0) return false;
  text.append(piece.data(), static_cast<std::size_t>(got));
  return true;
}

// Each prompt reaches a pipe before its answer is read, as a script that
// waits for "=>" before it answers (expect, `korvanex | tee log`) needs: the
// answers here are only written once their prompt has come through.
TEST(FirstRun, PromptsReachAPipeBeforeAnyAnswerIsRead) {
  if (const std::string why = missing({Capability::kPipes}); !why.empty()) GTEST_SKIP() << why;
  ScratchDir dir;
  ScratchDir pipes;
  const fs::path in = pipes.path() / "in";
  const fs::path out = pipes.path() / "out";
  ASSERT_EQ(mkfifo(in.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);

  // Long enough for Wine to start; only a prompt that never comes waits
  // that long.
  constexpr int kPromptSeconds = 60;
  std::string shown;
  bool prompts_came[2] = {false, false};
  std::thread answerer([&] {
    // A run that has gone makes a write fail with EPIPE, not end the tests.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const int answers = open(in.c_str(), O_WRONLY | O_CLOEXEC);
    const int output = open(out.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string lines[2] = {"news.ans\n", "news.asc\n"};
    const std::string prompts[2] = {kColorPrompt, kPrompts};
    for (int i = 0; i < 2 && answers >= 0 && output >= 0; ++i) {
      while (!shown.starts_with(prompts[i]) && shown.size() < prompts[i].size() &&
             read_some(output, shown, kPromptSeconds)) {
      }
      prompts_came[i] = shown.starts_with(prompts[i]);
      if (!prompts_came[i]) break;
      if (write(answers, lines[i].data(), lines[i].size()) < 0) break;
    }
    if (answers >= 0) close(answers);
    while (output >= 0 && read_some(output, shown, kPromptSeconds)) {
    }
    if (output >= 0) close(output);
  });
  RunOptions options;
  options.input_file = in.string();
  options.output_file = out.string();
  const RunResult result = run_korvanex(dir.path(), options);
  // Whatever the run did, the answerer's opens return and its reads end.
  const int release_in = open(in.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int release_out = open(out.c_str(), O_RDWR | O_CLOEXEC);
  if (release_in >= 0) close(release_in);
  if (release_out >= 0) close(release_out);
  answerer.join();

  EXPECT_TRUE(prompts_came[0]) << "no color prompt before its answer: " << shown;
  EXPECT_TRUE(prompts_came[1]) << "no ASCII prompt before its answer: " << shown;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(shown, kPrompts + kSuccessOutput);
  const auto files = dir.files();
  EXPECT_EQ(files.count("news.ans"), 1U);
  EXPECT_EQ(files.count("news.asc"), 1U);
}

}  // namespace
