// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A new board's first hour, end to end: a first run that agrees with every
// run after it, prompts that reach a pipe, the mode of the files a run
// creates and a locale named by its character set alone.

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
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "texts/texts.h"
#include "utf8_reader.h"

namespace {

namespace fs = std::filesystem;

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

// Sets the umask for as long as it lives; a run started meanwhile inherits
// it.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// KORVANEX.CFG is created, as each bulletin is, with mode 0666 less the
// umask: a board whose callers' programs run as another user of its group
// reads the files the sysop's umask lets it.
TEST(CreatedFiles, TakeMode0666LessTheUmask) {
  if (running_under_wine()) {
    GTEST_SKIP() << "Windows files have no mode bits for korvanex.exe to set";
  }
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{027}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    ScratchDir dir;
    RunOptions options;
    options.input = "news.ans\nnews.asc\n";
    RunResult result;
    {
      const ScopedUmask scoped(mask);
      result = run_korvanex(dir.path(), options);
    }
    EXPECT_EQ(result.status, 0);
    for (const char* name : {"KORVANEX.CFG", "news.ans", "news.asc"}) {
      struct stat status {};
      ASSERT_EQ(stat((dir.path() / name).c_str(), &status), 0) << name;
      EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << name;
    }
  }
}

// A locale named by its character set alone, as macOS terminals send
// LC_CTYPE=UTF-8 over ssh, is a UTF-8 terminal: the panel is converted.
TEST(PanelOnTheConsole, IsConvertedForALocaleNamedUtf8Alone) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  RunOptions options;
  options.env = {"LC_ALL=", "LC_CTYPE=UTF-8", "LANG="};
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, 0);
  if (running_under_wine()) {
    // The Windows build writes CP437 to a console switched to it.
    EXPECT_EQ(result.out, kSuccessOutput);
    return;
  }
  EXPECT_NE(result.out, kSuccessOutput);
  EXPECT_EQ(result.out, GOLDEN_UTF8_PANEL);
  EXPECT_EQ(back_to_cp437(result.out), std::string(VORLAN_ADD));
}

}  // namespace
