// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The whole run, end to end: korvanex started as a real process in a scratch
// directory, its exit status, its output and every file it leaves checked,
// the bulletins against the golden ones with the run's own stamp. Runs that
// fail are in the fault table.

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "expected_stamp.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"

namespace {

// The stamp an ASCII bulletin carries, read where the golden one has its.
std::string stamp_in_ascii_bulletin(const std::string& file) {
  return stamp_where_golden_has_it(GOLDEN_ASCII_BULLETIN, file);
}

// Checks that `stamp` is the local time of a moment of a run that started at
// `before` and ended at `after`.
void expect_stamp_between(const std::string& stamp, std::time_t before,
                          std::time_t after) {
  for (std::time_t t = earliest_stamp_time(before); t <= after; ++t) {
    if (expected_stamp(t) == stamp) return;
  }
  ADD_FAILURE() << "stamp \"" << stamp << "\" is not the time of the run";
}

// A run in a fresh directory, with the moments just before and after it.
struct TimedRun {
  RunResult result;
  std::time_t before;
  std::time_t after;
};

TimedRun timed_run(const ScratchDir& dir, const RunOptions& options = {}) {
  TimedRun run{};
  run.before = std::time(nullptr);
  run.result = run_korvanex(dir.path(), options);
  run.after = std::time(nullptr);
  return run;
}

// The files a successful run leaves: the configuration as given, and both
// golden bulletins with the run's stamp.
std::map<std::string, std::string> expected_files(const std::string& cfg,
                                                  const std::string& color_path,
                                                  const std::string& ascii_path,
                                                  const std::string& stamp) {
  std::map<std::string, std::string> files{{"KORVANEX.CFG", cfg}};
  files[color_path] = golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp);
  files[ascii_path] = golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp);
  return files;
}

// Runs korvanex on `cfg` and expects both bulletins written, as `color` and
// `ascii`, with nothing asked.
void expect_bulletins_written(const std::string& cfg, const std::string& color,
                              const std::string& ascii,
                              const std::vector<std::string>& args = {}) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", cfg);
  RunOptions options;
  options.args = args;
  const TimedRun run = timed_run(dir, options);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.out, kSuccessOutput);
  const auto files = dir.files();
  ASSERT_EQ(files.count(ascii), 1U) << "no ASCII bulletin " << ascii;
  const std::string stamp = stamp_in_ascii_bulletin(files.at(ascii));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_EQ(files, expected_files(cfg, color, ascii, stamp));
}

// The bulletin paths a first run is answered with, and the files they give.
struct FirstRunPaths {
  std::string color;       // the answers, as typed
  std::string ascii;
  std::string color_file;  // the bulletins, relative to the scratch directory
  std::string ascii_file;
};

// On Linux C:\BBS\NEWS.ANS is one file name with backslashes in it, in the
// current directory. On Windows it is a drive path whose directory is not
// there, so under Wine the answers are drive paths with backslashes too, but
// of a BBS directory made inside the scratch directory.
FirstRunPaths first_run_paths(const ScratchDir& dir) {
  if (!running_under_wine()) {
    return {"C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC", "C:\\BBS\\NEWS.ANS",
            "C:\\BBS\\NEWS.ASC"};
  }
  std::filesystem::create_directory(dir.path() / "BBS");
  const std::string bbs = program_path(dir.path() / "BBS");
  return {bbs + "\\NEWS.ANS", bbs + "\\NEWS.ASC", "BBS/NEWS.ANS", "BBS/NEWS.ASC"};
}

TEST(FirstRun, AsksTwiceWritesTheConfigurationAndBothBulletins) {
  ScratchDir dir;
  const FirstRunPaths paths = first_run_paths(dir);
  RunOptions options;
  options.input = paths.color + "\n" + paths.ascii + "\n";
  const TimedRun run = timed_run(dir, options);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.out, kPrompts + kSuccessOutput);
  EXPECT_EQ(run.result.err, "");
  const auto files = dir.files();
  const std::string cfg = paths.color + "\r\n" + paths.ascii;
  ASSERT_EQ(files.count("KORVANEX.CFG"), 1U);
  EXPECT_EQ(files.at("KORVANEX.CFG"), cfg);
  if (!running_under_wine()) {
    EXPECT_EQ(files.at("KORVANEX.CFG").size(), 32U);
  }
  ASSERT_EQ(files.count(paths.ascii_file), 1U);
  const std::string stamp = stamp_in_ascii_bulletin(files.at(paths.ascii_file));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_EQ(files, expected_files(cfg, paths.color_file, paths.ascii_file, stamp));

  // The second run asks nothing and leaves the configuration as it was.
  const TimedRun second = timed_run(dir, options);
  EXPECT_EQ(second.result.status, 0);
  EXPECT_EQ(second.result.out, kSuccessOutput);
  EXPECT_EQ(dir.files().at("KORVANEX.CFG"), cfg);
}

TEST(FirstRun, TakesLongAnswersWhole) {
  ScratchDir dir;
  const std::string color(200, 'c');
  const std::string ascii(200, 'a');
  RunOptions options;
  options.input = color + "\r\n" + ascii + "\r\n";
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kPrompts + kSuccessOutput);
  const auto files = dir.files();
  EXPECT_EQ(files.at("KORVANEX.CFG"), color + "\r\n" + ascii);
  EXPECT_EQ(files.count(color), 1U);
  EXPECT_EQ(files.count(ascii), 1U);
  EXPECT_EQ(files.size(), 3U);
}

TEST(ReadingTheConfiguration, AcceptsEveryFormOfTheTwoLines) {
  const std::string long_name(200, 'n');
  struct {
    const char* name;
    std::string cfg;
    std::string color;
    std::string ascii;
  } const cases[] = {
      {"CR LF", "news.ans\r\nnews.asc", "news.ans", "news.asc"},
      {"LF", "news.ans\nnews.asc", "news.ans", "news.asc"},
      {"second line ends in a line end", "news.ans\r\nnews.asc\r\n", "news.ans",
       "news.asc"},
      {"0x1A after the second path", "news.ans\r\nnews.asc\x1A" "junk", "news.ans",
       "news.asc"},
      {"paths longer than 80 characters", long_name + ".ans\r\n" + long_name + ".asc",
       long_name + ".ans", long_name + ".asc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_bulletins_written(c.cfg, c.color, c.ascii);
  }
}

TEST(ReadingTheConfiguration, IgnoresCommandLineArguments) {
  expect_bulletins_written("news.ans\r\nnews.asc", "news.ans", "news.asc",
                           {"--help", "-v", "other.cfg"});
}

TEST(Bulletins, ReplaceWhatWasThereBefore) {
  ScratchDir dir;
  const std::string cfg = "news.ans\r\nnews.asc";
  dir.write("KORVANEX.CFG", cfg);
  dir.write("news.ans", std::string(100000, 'X'));
  dir.write("news.asc", std::string(100000, 'Y'));
  const TimedRun run = timed_run(dir);
  EXPECT_EQ(run.result.status, 0);
  const auto files = dir.files();
  const std::string stamp = stamp_in_ascii_bulletin(files.at("news.asc"));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_EQ(files, expected_files(cfg, "news.ans", "news.asc", stamp));
}

TEST(Bulletins, BothPathsNamingOneFileLeaveTheAsciiBulletin) {
  ScratchDir dir;
  const std::string cfg = "news.txt\r\nnews.txt";
  dir.write("KORVANEX.CFG", cfg);
  const TimedRun run = timed_run(dir);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.out, kSuccessOutput);
  const auto files = dir.files();
  ASSERT_EQ(files.size(), 2U);
  const std::string stamp = stamp_in_ascii_bulletin(files.at("news.txt"));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_EQ(files.at("news.txt"), golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp));
}

}  // namespace
