// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The whole run, end to end: korvanex started as a real process in a scratch
// directory, its exit status, its output and every file it leaves checked,
// the bulletins against the golden ones with the run's own stamp, the files
// it creates for their mode too. A first run is checked against the run
// after it, whether it fails or not; other runs that fail are in the fault
// table.

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "file_differences.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"

namespace {

// The stamp an ASCII bulletin carries, read where the golden one has its.
std::string stamp_in_ascii_bulletin(const std::string& file) {
  return stamp_where_golden_has_it(GOLDEN_ASCII_BULLETIN, file);
}

// A run in a fresh directory, with the moments just before and after it.
struct TimedRun {
  RunResult result;
  std::time_t before;
  std::time_t after;
};

TimedRun timed_run(const ScratchDir& dir, const RunOptions& options = {}) {
  TimedRun run{};
  run.before = clock_before_run();
  run.result = run_korvanex(dir.path(), options);
  run.after = clock_after_run();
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
  const std::string ascii_file = created_name(ascii);
  ASSERT_EQ(files.count(ascii_file), 1U) << "no ASCII bulletin " << ascii_file;
  const std::string stamp = stamp_in_ascii_bulletin(files.at(ascii_file));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_TRUE(same_files(files, expected_files(cfg, created_name(color), ascii_file, stamp)));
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
// of a BBS directory made inside the scratch directory. Under DOSBox the
// scratch directory is drive C:, so C:\BBS\NEWS.ANS is the BBS directory
// made there, as on a board.
FirstRunPaths first_run_paths(const ScratchDir& dir) {
  if (machine().board_path == BoardPath::kDriveC) {
    std::filesystem::create_directory(dir.path() / "BBS");
    return {"C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC", "BBS/NEWS.ANS", "BBS/NEWS.ASC"};
  }
  if (machine().board_path == BoardPath::kItself) {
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
  if (machine().board_path != BoardPath::kDriveZ) {
    EXPECT_EQ(files.at("KORVANEX.CFG").size(), 32U);
  }
  ASSERT_EQ(files.count(paths.ascii_file), 1U);
  const std::string stamp = stamp_in_ascii_bulletin(files.at(paths.ascii_file));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_TRUE(same_files(files, expected_files(cfg, paths.color_file, paths.ascii_file, stamp)));

  // The second run asks nothing and leaves the configuration as it was.
  const TimedRun second = timed_run(dir, options);
  EXPECT_EQ(second.result.status, 0);
  EXPECT_EQ(second.result.out, kSuccessOutput);
  EXPECT_EQ(dir.files().at("KORVANEX.CFG"), cfg);
}

TEST(FirstRun, TakesLongAnswersWhole) {
  ScratchDir dir;
  // As long as a line may be on DOS, whose bound is 79.
  const std::size_t length = std::min<std::size_t>(200, line_bound());
  const std::string color(length, 'c');
  const std::string ascii(length, 'a');
  RunOptions options;
  options.input = color + "\r\n" + ascii + "\r\n";
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kPrompts + kSuccessOutput);
  const auto files = dir.files();
  EXPECT_EQ(files.at("KORVANEX.CFG"), color + "\r\n" + ascii);
  EXPECT_EQ(files.count(created_name(color)), 1U);
  EXPECT_EQ(files.count(created_name(ascii)), 1U);
  EXPECT_EQ(files.size(), 3U);
}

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
      EXPECT_EQ(files.count(created_name(c.written)), 1U) << c.written;
    }
    EXPECT_EQ(files.count(created_name(c.not_written)), 0U) << c.not_written;
  }
}

TEST(ReadingTheConfiguration, AcceptsEveryFormOfTheTwoLines) {
  // On DOS as long as a line may be, 79, which DOS cuts to an 8.3 name.
  const std::string long_name(std::min<std::size_t>(200, line_bound() - 4), 'n');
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
      {"paths longer than 80 characters, or on DOS than 8.3",
       long_name + ".ans\r\n" + long_name + ".asc",
       long_name + ".ans", long_name + ".asc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_bulletins_written(c.cfg, c.color, c.ascii);
  }
}

// The name a bulletin whose path holds bytes past ASCII gets on this
// machine's disk. On Linux it is the path's bytes. korvanex.exe hands them to
// Windows as text of the ANSI code page, which Wine, under the C.UTF-8 locale
// these runs give it, reads as Windows-1252 and stores in UTF-8; for the
// bytes 0xA0 to 0xFF that is Latin-1, one character each.
std::string name_on_disk(const std::string& path) {
  if (!machine().names_in_ansi_code_page) return path;
  std::string name;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      name.push_back(c);
      continue;
    }
    EXPECT_GE(byte, 0xA0) << "byte " << int{byte} << " is not Latin-1 in Windows-1252";
    name.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    name.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
  }
  return name;
}

TEST(ReadingTheConfiguration, TakesTheStartOfAByteOrderMarkAsThePath) {
  // The first bytes of a UTF-8 mark that never comes whole are text, as
  // every other byte of the first line: they name the color bulletin.
  struct {
    const char* name;
    std::string cfg;
    std::string color;  // the color bulletin's path the file gives
    bool ascii;         // whether it gives an ASCII path too
  } const cases[] = {
      {"the mark's first byte alone", "\xEF", "\xEF", false},
      {"the mark's first two bytes alone", "\xEF\xBB", "\xEF\xBB", false},
      {"the mark's first byte as the color path", "\xEF\r\nnews.asc", "\xEF", true},
      {"the mark's first two bytes as the color path", "\xEF\xBB\r\nnews.asc", "\xEF\xBB",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("KORVANEX.CFG", c.cfg);
    RunOptions options;
    // Under Wine, a locale in which the file name exists on Linux's side.
    if (machine().names_in_ansi_code_page) options.env = {"LC_ALL=C.UTF-8"};
    const TimedRun run = timed_run(dir, options);
    if (machine().quiet_standard_error) {
      EXPECT_EQ(run.result.err, "");
    }
    if (machine().refuses_high_bytes_in_names) {
      // DOSBox 0.74 takes no byte past 0x7F in a file name ("path not
      // found"), and the message shows the path the file gave: the bytes.
      EXPECT_EQ(run.result.status, 1);
      EXPECT_EQ(run.result.out, open_error("color", c.color, "Path not found"));
      EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"KORVANEX.CFG", c.cfg}}));
      continue;
    }
    const auto files = dir.files();
    const std::string ascii_file = created_name("news.asc");
    // FreeDOS takes the bytes past 0x7F of a DOS name, as DOS allows them;
    // the runner gives the host file a name of its own, the one file there
    // but KORVANEX.CFG and the ASCII bulletin.
    std::string color_file = name_on_disk(c.color);
    if (machine().renames_high_byte_names) {
      for (const auto& [name, bytes] : files) {
        if (name != "KORVANEX.CFG" && name != ascii_file) color_file = name;
      }
    }
    ASSERT_EQ(files.count(color_file), 1U) << "no color bulletin " << testing::PrintToString(color_file);
    const std::string stamp = stamp_where_golden_has_it(GOLDEN_COLOR_BULLETIN, files.at(color_file));
    expect_stamp_between(stamp, run.before, run.after);
    if (c.ascii) {
      EXPECT_EQ(run.result.status, 0);
      EXPECT_EQ(run.result.out, kSuccessOutput);
      EXPECT_TRUE(same_files(files, expected_files(c.cfg, color_file, ascii_file, stamp)));
    } else {
      // The file has no second line: the color bulletin is written, then
      // the empty ASCII path is reported.
      EXPECT_EQ(run.result.status, 1);
      EXPECT_EQ(run.result.out, empty_path_error("ASCII"));
      const std::map<std::string, std::string> expected{
          {"KORVANEX.CFG", c.cfg},
          {color_file, golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp)}};
      EXPECT_TRUE(same_files(files, expected));
    }
  }
}

TEST(ReadingTheConfiguration, IgnoresCommandLineArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"-v", "other.cfg"},
      // Only the first argument asks, and only as the exact word.
      {"-h"},
      {"-v", "--version"},
      {"other.cfg", "--help"},
      {"--HELP"},
      {"--help=all"},
      {"-version"},
      {"help"},
      {""},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    expect_bulletins_written("news.ans\r\nnews.asc", "news.ans", "news.asc", args);
  }
}

// The directories a question is asked in: an empty one, where a run would
// ask for the paths and store them; a board's, where it would write both
// bulletins; and one whose KORVANEX.CFG is a directory, where a run would
// fail on reading it. Answers are waiting on standard input throughout.
struct Board {
  const char* name;
  std::map<std::string, std::string> files;  // the regular files in it
  bool cfg_is_a_directory = false;
};

const Board kBoards[] = {
    {"empty directory", {}},
    {"board with its KORVANEX.CFG", {{"KORVANEX.CFG", "news.ans\r\nnews.asc"}}},
    {"KORVANEX.CFG a directory", {}, true},
};

// Asks korvanex with `args` in each kind of directory: it prints `out`
// alone, exits with status 0 and leaves every file as it was.
void expect_answer(const std::vector<std::string>& args, const std::string& out) {
  for (const Board& board : kBoards) {
    SCOPED_TRACE(board.name);
    ScratchDir dir;
    for (const auto& [name, bytes] : board.files) dir.write(name, bytes);
    if (board.cfg_is_a_directory) std::filesystem::create_directory(dir.path() / "KORVANEX.CFG");
    std::map<std::string, std::filesystem::file_time_type> times;
    for (const auto& [name, bytes] : board.files) {
      times[name] = std::filesystem::last_write_time(dir.path() / name);
    }
    RunOptions options;
    options.args = args;
    options.input = "news.ans\nnews.asc\n";
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, out);
    // Wine may add notes of its own to standard error.
    if (machine().quiet_standard_error) {
      EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(dir.files(), board.files);
    for (const auto& [name, time] : times) {
      EXPECT_EQ(std::filesystem::last_write_time(dir.path() / name), time) << name;
    }
    if (board.cfg_is_a_directory) {
      EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "KORVANEX.CFG"));
      EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "KORVANEX.CFG"));
    }
  }
}

TEST(AskingKorvanex, VersionPrintsTheNameAndVersionAndTouchesNoFile) {
  expect_answer({"--version"}, kVersionAnswer);
  // The first argument decides; the rest are ignored.
  expect_answer({"--version", "--help"}, kVersionAnswer);
}

TEST(AskingKorvanex, HelpPrintsTheUsageAndTouchesNoFile) {
  expect_answer({"--help"}, usage_answer(machine().system == System::kWindows, machine().system == System::kDos));
  expect_answer({"--help", "--version", "other.cfg"}, usage_answer(machine().system == System::kWindows, machine().system == System::kDos));
}

// DOS's own word for help too.
TEST(AskingKorvanex, SlashQuestionMarkIsHelpOnlyOnWindows) {
  if (machine().system != System::kLinux) {
    expect_answer({"/?"}, usage_answer(true, machine().system == System::kDos));
  } else {
    // A file name like any other on Linux, and so ignored.
    expect_bulletins_written("news.ans\r\nnews.asc", "news.ans", "news.asc", {"/?"});
  }
}

TEST(AskingKorvanex, UsageFitsAn80ColumnScreenInPlainAscii) {
  ScratchDir dir;
  RunOptions options;
  options.args = {"--help"};
  const std::string out = run_korvanex(dir.path(), options).out;
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  std::size_t column = 0;
  for (const char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      column = 0;
      continue;
    }
    EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int{byte};
    EXPECT_LE(++column, 80U);
  }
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
  EXPECT_TRUE(same_files(files, expected_files(cfg, "news.ans", "news.asc", stamp)));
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
  const std::string file = created_name("news.txt");
  const std::string stamp = stamp_in_ascii_bulletin(files.at(file));
  expect_stamp_between(stamp, run.before, run.after);
  EXPECT_EQ(bytes_difference(files.at(file), golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp)), "")
      << file;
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
  if (const std::string why = missing({Capability::kModeBits}); !why.empty()) GTEST_SKIP() << why;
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

}  // namespace
