// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What only DOS has, end to end under DOSBox: drive-letter paths with
// backslashes, names cut to 8.3, DOS's own bound of 79 characters a line, a
// full disk, the first run at the console, and the faults of a real DOS
// machine that DOSBox never gives (a drive that is not ready, Ctrl-Break,
// midnight). Every run is KORVANEX.EXE under tools/dosbox-run.sh, which
// makes the scratch directory drive C:; elsewhere these tests skip.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_output.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "scratch_dir.h"

namespace {

using Files = std::map<std::string, std::string>;

// One run on a board of DOS paths and what it must leave.
struct DosCase {
  const char* name;
  std::string cfg;                  // KORVANEX.CFG's bytes
  std::vector<std::string> dirs{};  // directories made on drive C: first
  int status = 0;
  std::string out = kSuccessOutput;
  // Every file afterwards besides KORVANEX.CFG, by its name on this
  // machine: the bulletins written ("color" or "ascii") or a file's bytes.
  std::map<std::string, std::string> written{};
};

// Stand-ins in DosCase::written for the bulletins of the run, which carry
// its stamp.
const std::string kColor = "color";
const std::string kAscii = "ascii";

// Checks the board in `dir` after a run that started at `before` and ended
// at `after`: KORVANEX.CFG holds `cfg`, and every other file is one of
// `written`, by its name on this machine: a bulletin of the run (kColor or
// kAscii), stamped with `stamp` or, when that is empty, with one moment of
// the run, the same in both, or else the file's bytes.
void expect_board(const ScratchDir& dir, const std::string& cfg,
                  const std::map<std::string, std::string>& written, std::time_t before,
                  std::time_t after, std::string stamp = "") {
  Files files = dir.files();
  ASSERT_EQ(files.count("KORVANEX.CFG"), 1U);
  EXPECT_EQ(files.at("KORVANEX.CFG"), cfg);
  files.erase("KORVANEX.CFG");
  const bool has_bulletin = std::any_of(written.begin(), written.end(), [](const auto& file) {
    return file.second == kColor || file.second == kAscii;
  });
  if (stamp.empty() && has_bulletin) {
    for (const auto& [name, what] : written) {
      if (!files.contains(name) || (what != kColor && what != kAscii)) continue;
      stamp = stamp_where_golden_has_it(
          what == kColor ? GOLDEN_COLOR_BULLETIN : GOLDEN_ASCII_BULLETIN, files.at(name));
    }
    expect_stamp_between(stamp, before, after);
  }
  Files expected;
  for (const auto& [name, what] : written) {
    expected[name] = what == kColor   ? golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp)
                     : what == kAscii ? golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp)
                                      : what;
  }
  EXPECT_EQ(files, expected);
}

// The DOS tool `name` (FAULTS.COM, KEYS.COM) that the DOS build makes
// beside KORVANEX.EXE.
std::string dos_tool(const char* name) {
  return (std::filesystem::path(korvanex_program()).parent_path() / name).string();
}

// A path of exactly 79 characters, DOS's bound, whose name DOS cuts to 8.3,
// and one a character longer.
const std::string kPath79 = "C:\\BBS\\" + std::string(68, 'N') + ".ANS";
const std::string kPath80 = "C:\\BBS\\" + std::string(69, 'N') + ".ANS";

const DosCase kCases[] = {
    // A board's own paths, as the first run's answers or a hand edit give
    // them: drive, directory, 8.3 names, backslashes.
    {.name = "drive-letter paths with backslashes",
     .cfg = "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC\r\n",
     .dirs = {"BBS"},
     .written = {{"BBS/NEWS.ANS", kColor}, {"BBS/NEWS.ASC", kAscii}}},
    {.name = "paths relative to the current directory with backslashes",
     .cfg = "BBS\\NEWS.ANS\r\n.\\BBS\\NEWS.ASC",
     .dirs = {"BBS"},
     .written = {{"BBS/NEWS.ANS", kColor}, {"BBS/NEWS.ASC", kAscii}}},
    // DOS's real reasons, each from its own error code.
    {.name = "a directory that is not there",
     .cfg = "C:\\NODIR\\NEWS.ANS\r\nC:\\NEWS.ASC",
     .status = 1,
     .out = open_error("color", "C:\\NODIR\\NEWS.ANS", "Path not found")},
    {.name = "a drive that is not there",
     .cfg = "NEWS.ANS\r\nX:\\NEWS.ASC",
     .status = 1,
     .out = open_error("ASCII", "X:\\NEWS.ASC", "Path not found"),
     .written = {{"NEWS.ANS", kColor}}},
    // A name longer than 8.3: DOS keeps its first eight characters and the
    // first three of its extension, so the board's NEWSBULL.ANS is written.
    {.name = "a name longer than 8.3",
     .cfg = "newsbulletin.ansi\r\nnewsbulletin.ascii",
     .written = {{"NEWSBULL.ANS", kColor}, {"NEWSBULL.ASC", kAscii}}},
    // A name with two dots is no DOS name at all.
    {.name = "a name with two extensions",
     .cfg = "news.a.b\r\nnews.asc",
     .status = 1,
     .out = open_error("color", "news.a.b", "File not found")},
    // DOS's bound: a path of 79 characters is taken whole, 80 are refused
    // before anything is written.
    {.name = "a path of 79 characters",
     .cfg = kPath79 + "\r\n" + kPath79.substr(0, kPath79.size() - 1) + "C",
     .dirs = {"BBS"},
     .written = {{"BBS/NNNNNNNN.ANS", kColor}, {"BBS/NNNNNNNN.ANC", kAscii}}},
    {.name = "a path of 80 characters",
     .cfg = kPath80 + "\r\nNEWS.ASC",
     .dirs = {"BBS"},
     .status = 1,
     .out = "Error reading KORVANEX.CFG: line 1 is longer than 79 bytes\n"},
    // NUL is DOS's own way to turn a bulletin off.
    {.name = "the ASCII bulletin on NUL",
     .cfg = "NEWS.ANS\r\nNUL",
     .written = {{"NEWS.ANS", kColor}}},
};

// Names the case in test reports.
void PrintTo(const DosCase& c, std::ostream* os) { *os << c.name; }

class DosPaths : public testing::TestWithParam<DosCase> {};

TEST_P(DosPaths, EndInTheRightFilesAndOneClearMessage) {
  if (!running_under_dosbox()) {
    GTEST_SKIP() << "drive letters and 8.3 names are DOS's: run under tools/dosbox-run.sh";
  }
  const DosCase& c = GetParam();
  ScratchDir dir;
  dir.write("KORVANEX.CFG", c.cfg);
  for (const auto& name : c.dirs) std::filesystem::create_directory(dir.path() / name);
  const std::time_t before = std::time(nullptr);
  const RunResult result = run_korvanex(dir.path());
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  expect_board(dir, c.cfg, c.written, before, after);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosPaths, testing::ValuesIn(kCases), CaseName());

// Runs the mtools program of `words` (its name first, then its arguments,
// each passed as it is, with no shell between) on floppy images, its
// output thrown away; true when it succeeds.
bool mtools(std::vector<std::string> words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // mtools refuses an image whose geometry it doubts unless told not to.
  std::string skip_check = "MTOOLS_SKIP_CHECK=1";
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  envp.push_back(skip_check.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A full disk as DOS itself sees it: a 160 KiB floppy image with 1 KiB
// free, which DOSBox's own FAT driver mounts as A:. DOS takes the part of
// the color bulletin that fits and no more, and the run fails on it with
// DOS's reason, before the ASCII bulletin.
TEST(DosFullDisk, FailsTheBulletinThatDoesNotFitWithDosReason) {
  if (!running_under_dosbox()) {
    GTEST_SKIP() << "a floppy image as A: is DOSBox's: run under tools/dosbox-run.sh";
  }
  ScratchDir floppy;
  const std::string image = floppy.file("A.IMG");
  // 320 sectors of 512 bytes, less the boot sector, two FATs of one sector
  // and four of root directory: 313 sectors, 160256 bytes, for files.
  constexpr std::size_t kFree = 1024;
  floppy.write("FILLER.BIN", std::string(160256 - kFree, '\0'));
  ASSERT_TRUE(mtools({"mformat", "-C", "-f", "160", "-i", image, "::"}))
      << "mtools' mformat is needed";
  ASSERT_TRUE(mtools({"mcopy", "-i", image, floppy.file("FILLER.BIN"), "::FILLER.BIN"}));

  ScratchDir dir;
  const std::string cfg = "A:\\NEWS.ANS\r\nC:\\NEWS.ASC\r\n";
  dir.write("KORVANEX.CFG", cfg);
  RunOptions options;
  options.env = {"KORVANEX_DOSBOX_FLOPPY=" + image};
  const std::time_t before = std::time(nullptr);
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Error writing A:\\NEWS.ANS: Insufficient disk space\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.files(), (Files{{"KORVANEX.CFG", cfg}}));

  // What the image holds of the bulletin: its first kFree bytes, stamped
  // with the run's time.
  ASSERT_TRUE(mtools({"mcopy", "-n", "-i", image, "::NEWS.ANS", floppy.file("BACK.ANS")}))
      << "A:\\NEWS.ANS is not on the image";
  const std::string back = read_file(floppy.file("BACK.ANS"));
  ASSERT_EQ(back.size(), kFree);
  const std::string stamp = stamp_where_golden_has_it(GOLDEN_COLOR_BULLETIN, back);
  expect_stamp_between(stamp, before, after);
  EXPECT_EQ(back, golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp).substr(0, kFree));
}

// The first run answered at the console, as a sysop types the answers:
// KEYS.COM (tests/dos/type_keys.S, built beside KORVANEX.EXE) puts them in
// the keyboard's buffer, and the run reads them from the console, where DOS
// hands over a line at a time.
TEST(DosConsole, FirstRunTakesTheAnswersTypedAtTheKeyboard) {
  if (!running_under_dosbox()) {
    GTEST_SKIP() << "KEYS.COM types at DOSBox's console: run under tools/dosbox-run.sh";
  }
  const std::string keys = dos_tool("KEYS.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(keys))
      << keys << " is built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  RunOptions options;
  // ~ is the Enter key; the keyboard's buffer holds 15 keys.
  options.env = {"KORVANEX_DOSBOX_INPUT=console",
                 "KORVANEX_DOSBOX_FIRST=" + keys + " A.ANS~A.ASC~"};
  const std::time_t before = std::time(nullptr);
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kPrompts + kSuccessOutput);
  EXPECT_EQ(result.err, "");
  expect_board(dir, "A.ANS\r\nA.ASC", {{"A.ANS", kColor}, {"A.ASC", kAscii}}, before, after);
}

// A fault that DOSBox never gives, which FAULTS.COM (tests/dos/
// fault_injector.S, built beside KORVANEX.EXE) makes DOS meet once, and
// what the run must do. Drive A: stands for the drive that has the fault.
struct DosFaultCase {
  const char* name;
  const char* fault;  // FAULTS.COM's argument: where, then what
  std::string cfg;    // KORVANEX.CFG's bytes
  int status;
  std::string out;
  // Every file afterwards besides KORVANEX.CFG, which is never touched: a
  // bulletin written (kColor or kAscii) or a file's bytes.
  std::map<std::string, std::string> files{};
  // The stamp the bulletins must carry; empty for a moment of the run.
  std::string stamp{};
};

const DosFaultCase kFaultCases[] = {
    // The critical-error handler fails the call, instead of DOS asking
    // "Abort, Retry, Fail?" of nobody in a mailer's batch, and the run
    // names the critical error itself, not "fail on INT 24h".
    {.name = "a drive that is not ready at the color bulletin's open",
     .fault = "OC2",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "Drive not ready")},
    {.name = "a write-protected disk at the ASCII bulletin's open",
     .fault = "OC0",
     .cfg = "NEWS.ANS\r\nA:\\NEWS.ASC\r\n",
     .status = 1,
     .out = open_error("ASCII", "A:\\NEWS.ASC", "Disk is write-protected"),
     .files = {{"NEWS.ANS", kColor}}},
    {.name = "a drive that is not ready while the color bulletin is written",
     .fault = "WC2",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "Error writing NEWS.ANS: Drive not ready\n",
     .files = {{"NEWS.ANS", ""}}},
    // DOS's error codes that DOSBox never gives, each in DOS's words, and
    // one DOS has no words for, by its number.
    {.name = "a sharing violation at the color bulletin's open",
     .fault = "OE20",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "Sharing violation")},
    {.name = "too many open files at the color bulletin's open",
     .fault = "OE04",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "Too many open files")},
    {.name = "an error code DOS has no words for",
     .fault = "OE99",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "DOS error 153")},
    // Ctrl-Break ends the run at once with ERRORLEVEL 1 and no word: a
    // batch file never takes a broken run for one that wrote both.
    {.name = "Ctrl-Break while the color bulletin is written",
     .fault = "WB",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "",
     .files = {{"NEWS.ANS", ""}}},
    {.name = "Ctrl-Break at the ASCII bulletin's open",
     .fault = "OB",
     .cfg = "NEWS.ANS\r\nA:\\NEWS.ASC\r\n",
     .status = 1,
     .out = "",
     .files = {{"NEWS.ANS", kColor}}},
    // The clock passes midnight between the first date and the time: the
    // run reads the date again and stamps the new day with 00:00:00.
    {.name = "midnight between the date and the time",
     .fault = "M",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 0,
     .out = kSuccessOutput,
     .files = {{"NEWS.ANS", kColor}, {"NEWS.ASC", kAscii}},
     .stamp = "Fri Jun 05 00:00:00 2026"},
};

// Names the case in test reports.
void PrintTo(const DosFaultCase& c, std::ostream* os) { *os << c.name; }

class DosFaults : public testing::TestWithParam<DosFaultCase> {};

TEST_P(DosFaults, EndTheRunAsDosWould) {
  if (!running_under_dosbox()) {
    GTEST_SKIP() << "FAULTS.COM gives DOS's faults under DOSBox: run under tools/dosbox-run.sh";
  }
  const DosFaultCase& c = GetParam();
  const std::string injector = dos_tool("FAULTS.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(injector))
      << injector << " is built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  dir.write("KORVANEX.CFG", c.cfg);
  RunOptions options;
  options.env = {"KORVANEX_DOSBOX_FIRST=" + injector + " " + c.fault};
  const std::time_t before = std::time(nullptr);
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  expect_board(dir, c.cfg, c.files, before, after, c.stamp);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosFaults, testing::ValuesIn(kFaultCases), CaseName());

}  // namespace
