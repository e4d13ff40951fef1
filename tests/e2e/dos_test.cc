// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What only DOS has, end to end under DOSBox and FreeDOS: drive-letter
// paths with backslashes, names cut to 8.3, DOS's own bound of 79
// characters a line, a full disk, the first run at the console, the faults
// of a real DOS machine that DOSBox never gives (a drive that is not ready,
// Ctrl-Break, midnight), the runtime's own failure exits, the memory a run
// needs, and what only a real kernel on qemu's machine shows: an empty or
// write-protected floppy drive, the phantom drive B:, the serial port
// behind AUX, SHARE, attributes and the text screen. Every run is
// KORVANEX.EXE under a DOS runner of tools/targets.txt, which makes the
// scratch directory drive C:; elsewhere these tests skip.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "screen_model.h"
#include "expected_output.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "scratch_dir.h"

namespace {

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

// Why a run of KORVANEX.EXE or a DOS tool cannot be made here, or "" when
// it can.
std::string dos_unavailable() { return machine().why_not(Capability::kDosPrograms); }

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
    // Two long names that DOS cuts to one 8.3 name are one file, as two
    // lines naming the same file are: the color bulletin is written, then
    // replaced by the ASCII one, which alone remains.
    {.name = "two long names DOS cuts to one 8.3 name",
     .cfg = "NEWSBULLETIN.ANS\r\nNEWSBULLXYZ.ANS",
     .written = {{"NEWSBULL.ANS", kAscii}}},
    // A name with two dots is no DOS name at all.
    {.name = "a name with two extensions",
     .cfg = "news.a.b\r\nnews.asc",
     .status = 1,
     .out = open_error("color", "news.a.b", "File not found")},
    // A space inside a name or a directory's: DOS would take it for the
    // name's end and write another file than the one named, so it is
    // refused with the other characters DOS does not allow.
    {.name = "a space inside the color bulletin's name",
     .cfg = "C:\\BBS\\MY NEWS.ANS\r\nC:\\BBS\\NEWS.ASC",
     .dirs = {"BBS"},
     .status = 1,
     .out = forbidden_name_error("color", "C:\\BBS\\MY NEWS.ANS")},
    {.name = "a space inside the ASCII bulletin's directory",
     .cfg = "NEWS.ANS\r\nC:\\MY BBS\\NEWS.ASC",
     .status = 1,
     .out = forbidden_name_error("ASCII", "C:\\MY BBS\\NEWS.ASC"),
     .written = {{"NEWS.ANS", kColor}}},
    // DOS's bound: a path of 79 characters is taken whole, 80 are refused
    // before anything is written.
    {.name = "a path of 79 characters",
     .cfg = kPath79 + "\r\n" + kPath79.substr(0, kPath79.size() - 1) + "C",
     .dirs = {"BBS"},
     .written = {{"BBS/NNNNNNNN.ANS", kColor}, {"BBS/NNNNNNNN.ANC", kAscii}}},
    // Spaces at the end of a line are no part of its path: they do not
    // count toward the bound.
    {.name = "a path of 79 characters with a space after it",
     .cfg = kPath79 + " \r\n" + kPath79.substr(0, kPath79.size() - 1) + "C  ",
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
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const DosCase& c = GetParam();
  ScratchDir dir;
  dir.write("KORVANEX.CFG", c.cfg);
  for (const auto& name : c.dirs) std::filesystem::create_directory(dir.path() / name);
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path());
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  expect_board(dir, c.cfg, c.written, before, after);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosPaths, testing::ValuesIn(kCases), CaseName());

// A bulletin path that spells the running program's own file one of the
// ways DOS takes it, or names another file of the program's name, and
// whether the run must refuse it as the program itself.
struct OwnProgramCase {
  const char* name;
  std::string which;  // the bulletin whose path it is: "color" or "ASCII"
  // The path, made from the program's own full name as DOS gave it.
  std::string (*spelled)(const std::string& program);
  bool itself = true;
};

// `program` with each backslash turned into `with`.
std::string backslashes_as(const std::string& program, const std::string& with) {
  std::string path;
  for (const char c : program) path += c == '\\' ? with : std::string(1, c);
  return path;
}

const OwnProgramCase kOwnProgramCases[] = {
    {"the program's own full name as the color path", "color",
     [](const std::string& program) { return program; }},
    {"the program's name in small letters as the ASCII path", "ASCII",
     [](const std::string& program) {
       std::string path = program;
       for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       return path;
     }},
    {"the program's name with slashes", "color",
     [](const std::string& program) { return backslashes_as(program, "/"); }},
    {"the program's name through the directory .", "ASCII",
     [](const std::string& program) { return backslashes_as(program, "\\.\\"); }},
    {"the program's name with an extension DOS cuts to 8.3", "color",
     [](const std::string& program) { return program + "X"; }},
    // Another file of the same name is only a bulletin.
    {"a file of the program's name in another directory", "color",
     [](const std::string& program) { return "C:\\" + program.substr(program.rfind('\\') + 1); },
     false},
};

// Names the case in test reports.
void PrintTo(const OwnProgramCase& c, std::ostream* os) { *os << c.name; }

class DosOwnProgram : public testing::TestWithParam<OwnProgramCase> {};

// DOS lets a program overwrite its own file, and the next run would load
// the bulletin as its program and hang the machine: the run refuses it
// before anything is written, by any spelling, as it refuses KORVANEX.CFG.
TEST_P(DosOwnProgram, IsRefusedBeforeAnythingIsWritten) {
  if (!machine().has(Capability::kDosPrograms)) {
    GTEST_SKIP() << "the program's own name after its environment is DOS's: run under a DOS runner";
  }
  const OwnProgramCase& c = GetParam();
  const std::string path = c.spelled(own_program_path());
  const std::string cfg = c.which == "color" ? path + "\r\nNEWS.ASC" : "NEWS.ANS\r\n" + path;
  ScratchDir dir;
  dir.write("KORVANEX.CFG", cfg);
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path());
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, c.itself ? 1 : 0);
  EXPECT_EQ(result.out, c.itself ? program_itself_error(c.which, path) : kSuccessOutput);
  EXPECT_EQ(result.err, "");
  std::map<std::string, std::string> written;
  if (!c.itself) written = {{path.substr(3), kColor}, {"NEWS.ASC", kAscii}};
  expect_board(dir, cfg, written, before, after);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosOwnProgram, testing::ValuesIn(kOwnProgramCases), CaseName());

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
// free, which DOSBox's own FAT driver mounts as A: and FreeDOS, booted
// from A:, finds in its second floppy drive, B:. DOS takes the part of the
// color bulletin that fits and no more, and the run fails on it with DOS's
// reason, before the ASCII bulletin.
TEST(DosFullDisk, FailsTheBulletinThatDoesNotFitWithDosReason) {
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string drive = machine().floppy_drive;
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
  const std::string cfg = drive + "\\NEWS.ANS\r\nC:\\NEWS.ASC\r\n";
  dir.write("KORVANEX.CFG", cfg);
  RunOptions options;
  options.env = {"KORVANEX_DOS_FLOPPY=" + image};
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Error writing " + drive + "\\NEWS.ANS: Insufficient disk space\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.files(), (Files{{"KORVANEX.CFG", cfg}}));

  // What the image holds of the bulletin: its first kFree bytes, stamped
  // with the run's time.
  ASSERT_TRUE(mtools({"mcopy", "-n", "-i", image, "::NEWS.ANS", floppy.file("BACK.ANS")}))
      << drive << "\\NEWS.ANS is not on the image";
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
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string keys = dos_tool("KEYS.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(keys))
      << keys << " is built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  RunOptions options;
  // ~ is the Enter key; the keyboard's buffer holds 15 keys.
  options.env = {"KORVANEX_DOS_INPUT=console",
                 "KORVANEX_DOS_FIRST=" + keys + " A.ANS~A.ASC~"};
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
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
  // KORVANEX.CFG's bytes, which the run never touches; nullopt for a first
  // run, broken into at its first prompt, which must leave the file the
  // dialog created empty.
  std::optional<std::string> cfg;
  int status;
  std::string out;
  // Every file afterwards besides KORVANEX.CFG: a bulletin written (kColor
  // or kAscii) or a file's bytes.
  std::map<std::string, std::string> files{};
  // The stamp the bulletins must carry; empty for a moment of the run.
  std::string stamp{};
  std::string input{};   // standard input: a first run's answers
  std::string before{};  // DOS command lines run before FAULTS.COM
  // What the row needs of the machine beyond DOS programs; it is skipped,
  // with the reason, where the machine lacks one.
  std::vector<Capability> needs{};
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
    {.name = "access denied at the color bulletin's open",
     .fault = "OE05",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "Access denied")},
    {.name = "insufficient memory at the color bulletin's open",
     .fault = "OE08",
     .cfg = "A:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = open_error("color", "A:\\NEWS.ANS", "Insufficient memory")},
    // A read of KORVANEX.CFG that fails ends the run before any bulletin.
    {.name = "a drive that is not ready while KORVANEX.CFG is read",
     .fault = "RC2",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "Error reading KORVANEX.CFG: Drive not ready\n"},
    {.name = "a read fault while KORVANEX.CFG is read",
     .fault = "RE1E",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "Error reading KORVANEX.CFG: Read fault\n"},
    // Ctrl-Break ends the run with ERRORLEVEL 1 and no word: a batch file
    // never takes a broken run for one that wrote both. While a bulletin
    // is cut and written the break waits until the bulletin is whole, so
    // the board never shows its callers an empty one; at a prompt it ends
    // the run at once, and KORVANEX.CFG stays as the dialog created it,
    // empty, for the next run's configuration error.
    {.name = "Ctrl-Break while the color bulletin is written",
     .fault = "WB",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "",
     .files = {{"NEWS.ANS", kColor}}},
    {.name = "Ctrl-C under BREAK ON while the color bulletin is written",
     .fault = "WK",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 1,
     .out = "",
     .files = {{"NEWS.ANS", kColor}},
     .before = "BREAK ON",
     .needs = {Capability::kBreakAtTheKeyboard}},
    {.name = "Ctrl-Break at the first prompt",
     .fault = "IB",
     .cfg = std::nullopt,
     .status = 1,
     .out = kColorPrompt,
     .input = "NEWS.ANS\r\nNEWS.ASC\r\n"},
    {.name = "Ctrl-C under BREAK ON at the first prompt",
     .fault = "IK",
     .cfg = std::nullopt,
     .status = 1,
     .out = kColorPrompt,
     .input = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .before = "BREAK ON",
     .needs = {Capability::kBreakAtTheKeyboard}},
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
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const DosFaultCase& c = GetParam();
  if (const std::string why = missing(c.needs); !why.empty()) GTEST_SKIP() << why;
  const std::string injector = dos_tool("FAULTS.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(injector))
      << injector << " is built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  if (c.cfg) dir.write("KORVANEX.CFG", *c.cfg);
  RunOptions options;
  options.input = c.input;
  options.env = {"KORVANEX_DOS_FIRST=" + injector + " " + c.fault};
  if (!c.before.empty()) options.env.push_back("KORVANEX_DOS_BEFORE=" + c.before);
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  expect_board(dir, c.cfg.value_or(""), c.files, before, after, c.stamp);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosFaults, testing::ValuesIn(kFaultCases), CaseName());

// One exit of the DOS runtime that no run of korvanex reaches, made by
// RUNFAULT.EXE (tests/dos/runtime_faults.cc, KORVANEX.EXE's runtime with a
// main of its own), and the line and ERRORLEVEL it must end with.
struct RuntimeExitCase {
  const char* name;
  const char* argument;  // RUNFAULT.EXE's
  int status;
  std::string out;
};

const RuntimeExitCase kRuntimeExits[] = {
    {"the heap refusing what is asked of it", "HEAP", 1, kOutOfMemory},
    {"an internal fault of the program", "RANGE", 1, kInternalFault},
    {"the stack going below its room into the heap", "STACK", 1, kInternalFault},
    {"main's own status", "7", 7, ""},
    {"main's success", "0", 0, ""},
};

// Names the case in test reports.
void PrintTo(const RuntimeExitCase& c, std::ostream* os) { *os << c.name; }

class DosRuntimeExits : public testing::TestWithParam<RuntimeExitCase> {};

TEST_P(DosRuntimeExits, EndWithTheirLineAndErrorlevel) {
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const RuntimeExitCase& c = GetParam();
  const std::string program = dos_tool("RUNFAULT.EXE");
  ASSERT_TRUE(std::filesystem::is_regular_file(program))
      << program << " is built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  RunOptions options;
  options.program = program;
  options.args = {c.argument};
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.files(), Files{});
}

INSTANTIATE_TEST_SUITE_P(Dos, DosRuntimeExits, testing::ValuesIn(kRuntimeExits), CaseName());

// The C library calls of the DOS layer (src/dos/libc_contract.h) with modes
// and flags it gives and with ones it does not, as LIBCALLS.EXE
// (tests/dos/libc_calls.cc, KORVANEX.EXE's layer with a main of its own)
// makes them from its command line, out of the compiler's sight: each one
// not given is refused with EINVAL before DOS is asked, and touches no
// file; each one given does what the contract says.
struct LibcCallCase {
  const char* name;
  std::vector<std::string> calls;  // LIBCALLS.EXE's arguments
  Files before{};                  // the files of drive C: beforehand
  std::string out;                 // a line for each call
  Files after{};                   // every file afterwards
};

// What LIBCALLS.EXE prints of a failed call: its errno, the C library's
// EINVAL for a refusal, else DOS's error code.
std::string with_errno(int code) { return ", errno " + std::to_string(code); }
const std::string kRefused = with_errno(EINVAL);
const std::string kFileNotFound = with_errno(2);
const std::string kAccessDenied = with_errno(5);
const std::string kFileExists = with_errno(80);

// A stream that took the three bytes LIBCALLS.EXE writes and gave them back.
const std::string kWroteAndReadBack = "a stream; wrote \"NEW\"; read \"NEW\"";

const LibcCallCase kLibcCalls[] = {
    // A mode not given opens nothing, on DOS's side or the program's: "ab"
    // is not taken for "w+b", which would cut the file, nor "r+b" for "rb".
    {.name = "the modes fopen does not give",
     .calls = {"FOPEN", "ab", "FILE.DAT", "FOPEN", "r+b", "FILE.DAT", "FOPEN", "r", "FILE.DAT",
               "FOPEN", "w", "FILE.DAT", "FOPEN", "wb+", "FILE.DAT", "FOPEN", "a", "NEW.DAT"},
     .before = {{"FILE.DAT", "OLDER"}},
     .out = "fopen ab: null" + kRefused + "\nfopen r+b: null" + kRefused + "\nfopen r: null" +
            kRefused + "\nfopen w: null" + kRefused + "\nfopen wb+: null" + kRefused +
            "\nfopen a: null" + kRefused + "\n",
     .after = {{"FILE.DAT", "OLDER"}}},
    // "rb" reads and refuses a write; "w+b" cuts the file before it writes.
    {.name = "the modes fopen gives on a file that is there",
     .calls = {"FOPEN", "rb", "FILE.DAT", "FOPEN", "w+b", "FILE.DAT"},
     .before = {{"FILE.DAT", "OLDER"}},
     .out = "fopen rb: a stream; write failed" + kAccessDenied + "; read \"OLDER\"\nfopen w+b: " +
            kWroteAndReadBack + "\n",
     .after = {{"FILE.DAT", "NEW"}}},
    {.name = "the modes fopen gives on a file that is not there",
     .calls = {"FOPEN", "rb", "FILE.DAT", "FOPEN", "w+b", "FILE.DAT", "FOPEN", "rb", "FILE.DAT"},
     .out = "fopen rb: null" + kFileNotFound + "\nfopen w+b: " + kWroteAndReadBack +
            "\nfopen rb: a stream; write failed" + kAccessDenied + "; read \"NEW\"\n",
     .after = {{"FILE.DAT", "NEW"}}},
    // Each handle comes from open, which has created its file already.
    {.name = "the modes fdopen does not give and the one it gives",
     .calls = {"FDOPEN", "ab", "A.DAT", "FDOPEN", "r+b", "B.DAT", "FDOPEN", "w", "C.DAT", "FDOPEN",
               "w+b", "D.DAT"},
     .out = "fdopen ab: null" + kRefused + "\nfdopen r+b: null" + kRefused + "\nfdopen w: null" +
            kRefused + "\nfdopen w+b: " + kWroteAndReadBack + "\n",
     .after = {{"A.DAT", ""}, {"B.DAT", ""}, {"C.DAT", ""}, {"D.DAT", "NEW"}}},
    // Flags not given create nothing: O_CREAT alone is not taken for
    // O_CREAT | O_EXCL.
    {.name = "the flags open does not give",
     .calls = {"OPEN", "RDONLY", "FILE.DAT", "OPEN", "CREAT+RDWR", "NEW.DAT", "OPEN",
               "CREAT+EXCL+WRONLY", "NEW.DAT", "OPEN", "CREAT+EXCL+RDWR+TRUNC", "NEW.DAT"},
     .before = {{"FILE.DAT", "OLDER"}},
     .out = "open RDONLY: -1" + kRefused + "\nopen CREAT+RDWR: -1" + kRefused +
            "\nopen CREAT+EXCL+WRONLY: -1" + kRefused + "\nopen CREAT+EXCL+RDWR+TRUNC: -1" +
            kRefused + "\n",
     .after = {{"FILE.DAT", "OLDER"}}},
    {.name = "the flags open gives, on a new file and on one that is there",
     .calls = {"OPEN", "CREAT+EXCL+RDWR", "NEW.DAT", "OPEN", "CREAT+EXCL+RDWR", "FILE.DAT"},
     .before = {{"FILE.DAT", "OLDER"}},
     .out = "open CREAT+EXCL+RDWR: a handle\nopen CREAT+EXCL+RDWR: -1" + kFileExists + "\n",
     .after = {{"FILE.DAT", "OLDER"}, {"NEW.DAT", ""}}},
    {.name = "the buffering setvbuf does not give and the one it gives",
     .calls = {"SETVBUF", "FBF", "SETVBUF", "LBF", "SETVBUF", "NBF"},
     .out = "setvbuf FBF: -1" + kRefused + "\nsetvbuf LBF: -1" + kRefused + "\nsetvbuf NBF: 0\n"},
};

// Names the case in test reports.
void PrintTo(const LibcCallCase& c, std::ostream* os) { *os << c.name; }

class DosLibcCalls : public testing::TestWithParam<LibcCallCase> {};

TEST_P(DosLibcCalls, GiveWhatTheContractSaysAndRefuseTheRest) {
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const LibcCallCase& c = GetParam();
  const std::string program = dos_tool("LIBCALLS.EXE");
  ASSERT_TRUE(std::filesystem::is_regular_file(program))
      << program << " is built beside KORVANEX.EXE by its build";
  // DOS's command tail holds 127 bytes, its leading blank and its CR
  // among them: a longer row would lose its last calls unseen.
  std::size_t tail = 0;
  for (const std::string& word : c.calls) tail += 1 + word.size();
  ASSERT_LE(tail + 1, 127U) << "the row's calls do not fit DOS's command line";
  ScratchDir dir;
  for (const auto& [name, bytes] : c.before) dir.write(name, bytes);
  RunOptions options;
  options.program = program;
  options.args = c.calls;
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.files(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosLibcCalls, testing::ValuesIn(kLibcCalls), CaseName());

// The memory a run needs: it runs with 40 KiB of conventional memory free,
// as LEAVE.COM (tests/dos/leave_memory.S) leaves it. With 39 KiB DOS cannot
// load it at all, and each shell says so its own way: FreeCOM with
// ERRORLEVEL 8 and no word, DOSBox's shell by keeping the ERRORLEVEL of the
// program before (LEAVE.COM's 0). Either way no file is touched.
TEST(DosMemory, RunsWith40KiBFreeAndIsNotLoadedWith39) {
  if (const std::string why = dos_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string leave = dos_tool("LEAVE.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(leave))
      << leave << " is built beside KORVANEX.EXE by its build";
  const std::string cfg = "NEWS.ANS\r\nNEWS.ASC\r\n";
  {
    ScratchDir dir;
    dir.write("KORVANEX.CFG", cfg);
    RunOptions options;
    options.env = {"KORVANEX_DOS_FIRST=" + leave + " 40"};
    const std::time_t before = clock_before_run();
    const RunResult result = run_korvanex(dir.path(), options);
    const std::time_t after = clock_after_run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kSuccessOutput);
    expect_board(dir, cfg, {{"NEWS.ANS", kColor}, {"NEWS.ASC", kAscii}}, before, after);
  }
  {
    ScratchDir dir;
    dir.write("KORVANEX.CFG", cfg);
    RunOptions options;
    options.env = {"KORVANEX_DOS_FIRST=" + leave + " 39"};
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, machine().errorlevel_when_not_loaded);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.files(), (Files{{"KORVANEX.CFG", cfg}}));
  }
}

// Why a test of qemu's machine under FreeDOS cannot run here, or "" when it
// can.
std::string freedos_machine_unavailable() {
  return machine().why_not(Capability::kQemuPcMachine);
}

// One run on qemu's machine under FreeDOS, set up by the runner's knobs.
struct MachineCase {
  const char* name;
  std::vector<std::string> env{};      // the runner's knobs, NAME=value
  // A DOS tool of the build (HOLD.COM) and its arguments, run first in the
  // same session, or "".
  std::string first{};
  std::optional<std::string> cfg;      // KORVANEX.CFG's bytes; nullopt: none
  std::string input{};                 // standard input: a first run's answers
  Files before{};                      // other files of drive C: beforehand
  int status = 1;
  std::string out{};
  // Every file afterwards besides KORVANEX.CFG: a bulletin of the run
  // (kColor, kAscii) or a file's bytes.
  Files written{};
  // The last lines of ATTRS.TXT, which the row's ATTRIB writes after the
  // run, naming each file with the read-only attribute it keeps.
  std::string attributes_of{};
};

// ATTRIB's report of the read-only file `name` on C:, as FreeDOS's ATTRIB
// prints it: the attributes the file had before the run, kept.
std::string read_only_attributes(const std::string& name);

const MachineCase kMachineCases[] = {
    // The critical errors of a floppy drive, named as the handler noted
    // them, not as the call's own code (FreeDOS gives "path not found" for
    // an empty drive, "access denied" for a write-protected disk).
    {.name = "a bulletin on a floppy drive with no disk",
     .env = {"KORVANEX_DOS_DRIVE_B=empty"},
     .cfg = "B:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .out = open_error("color", "B:\\NEWS.ANS", "General failure")},
    {.name = "the ASCII bulletin on a write-protected floppy",
     .env = {"KORVANEX_DOS_DRIVE_B=readonly"},
     .cfg = "NEWS.ANS\r\nB:\\NEWS.ASC\r\n",
     .out = open_error("ASCII", "B:\\NEWS.ASC", "Disk is write-protected"),
     .written = {{"NEWS.ANS", kColor}}},
    {.name = "KORVANEX.CFG made on a write-protected floppy",
     .env = {"KORVANEX_DOS_DRIVE_B=readonly", "KORVANEX_DOS_BEFORE=B:"},
     .cfg = std::nullopt,
     .input = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .out = "Error creating KORVANEX.CFG: Disk is write-protected\n"},
    // B: of a machine with one floppy drive is A:'s second letter: DOS
    // would stop at "Insert diskette for drive B:" and wait for a key that
    // an unattended mailer never presses.
    {.name = "the color bulletin on the phantom drive",
     .env = {"KORVANEX_DOS_DRIVE_B=none"},
     .cfg = "B:\\NEWS.ANS\r\nNEWS.ASC\r\n",
     .out = phantom_drive_error("color", "B:\\NEWS.ANS")},
    {.name = "the ASCII bulletin on the phantom drive",
     .env = {"KORVANEX_DOS_DRIVE_B=none"},
     .cfg = "NEWS.ANS\r\nB:\\NEWS.ASC\r\n",
     .out = phantom_drive_error("ASCII", "B:\\NEWS.ASC"),
     .written = {{"NEWS.ANS", kColor}}},
    // The devices DOS names in every directory, with the serial port
    // captured: nothing goes out of it.
    {.name = "the color bulletin on AUX",
     .cfg = "AUX\r\nNEWS.ASC\r\n",
     .out = device_error("color", "AUX")},
    {.name = "the color bulletin on AUX.ANS",
     .cfg = "C:\\BBS\\AUX.ANS\r\nNEWS.ASC\r\n",
     .out = device_error("color", "C:\\BBS\\AUX.ANS")},
    {.name = "the ASCII bulletin on COM1",
     .cfg = "NEWS.ANS\r\nCOM1\r\n",
     .out = device_error("ASCII", "COM1"),
     .written = {{"NEWS.ANS", kColor}}},
    // SHARE refuses a bulletin another program holds open.
    {.name = "a bulletin held open under SHARE",
     .env = {"KORVANEX_DOS_SHARE=1"},
     .first = "HOLD.COM C:\\NEWS.ANS",
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .before = {{"NEWS.ANS", "an older color bulletin\r\n"}},
     .out = open_error("color", "NEWS.ANS", "Sharing violation"),
     .written = {{"NEWS.ANS", "an older color bulletin\r\n"}}},
    // The read-only attribute, which FreeDOS keeps: a read-only bulletin
    // is refused and keeps its bytes, a read-only KORVANEX.CFG is read, and
    // both keep the attribute.
    {.name = "a read-only bulletin",
     .env = {"KORVANEX_DOS_BEFORE=ATTRIB +R C:\\NEWS.ANS",
             "KORVANEX_DOS_AFTER=ATTRIB C:\\NEWS.ANS >C:\\ATTRS.TXT"},
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .before = {{"NEWS.ANS", "an older color bulletin\r\n"}},
     .out = open_error("color", "NEWS.ANS", "Access denied"),
     .written = {{"NEWS.ANS", "an older color bulletin\r\n"}},
     .attributes_of = "NEWS.ANS"},
    {.name = "a read-only KORVANEX.CFG",
     .env = {"KORVANEX_DOS_BEFORE=ATTRIB +R C:\\KORVANEX.CFG",
             "KORVANEX_DOS_AFTER=ATTRIB C:\\KORVANEX.CFG >C:\\ATTRS.TXT"},
     .cfg = "NEWS.ANS\r\nNEWS.ASC\r\n",
     .status = 0,
     .out = kSuccessOutput,
     .written = {{"NEWS.ANS", kColor}, {"NEWS.ASC", kAscii}},
     .attributes_of = "KORVANEX.CFG"},
};

// Names the case in test reports.
void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.name; }

class FreeDosMachine : public testing::TestWithParam<MachineCase> {};

TEST_P(FreeDosMachine, EndsTheRunWithoutAPromptOrAByteOnTheLine) {
  if (const std::string why = freedos_machine_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const MachineCase& c = GetParam();
  ScratchDir dir;
  ScratchDir port;
  const std::string serial = port.file("SERIAL.OUT");
  if (c.cfg) dir.write("KORVANEX.CFG", *c.cfg);
  std::filesystem::create_directory(dir.path() / "BBS");
  for (const auto& [name, bytes] : c.before) dir.write(name, bytes);
  RunOptions options;
  options.input = c.input;
  options.env = c.env;
  options.env.push_back("KORVANEX_DOS_SERIAL=" + serial);
  if (!c.first.empty()) options.env.push_back("KORVANEX_DOS_FIRST=" + dos_tool(c.first.c_str()));
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(serial), "") << "the run sent bytes out of the serial port";
  Files written = c.written;
  if (!c.attributes_of.empty()) {
    const std::string report = read_file(dir.file("ATTRS.TXT"));
    EXPECT_EQ(report, read_only_attributes(c.attributes_of));
    written["ATTRS.TXT"] = report;
  }
  if (c.cfg) {
    expect_board(dir, *c.cfg, written, before, after);
  } else {
    Files files = dir.files();
    EXPECT_EQ(files, written);
  }
}

INSTANTIATE_TEST_SUITE_P(Dos, FreeDosMachine, testing::ValuesIn(kMachineCases), CaseName());

std::string read_only_attributes(const std::string& name) {
  // The four flags system, hidden, read-only and archive; the board's
  // files carry the archive bit from the start.
  return "[---RA] C:\\" + name + "\r\n";
}

// The attribute byte of a cell of the VGA text screen for `cell` of the
// screen model: the ANSI colour numbers (red 1, blue 4) are the VGA's in
// another order (red 4, blue 1), bold is the bright foreground and blink
// the top bit.
unsigned char vga_attribute(const Cell& cell) {
  static constexpr unsigned char kVgaColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<unsigned char>(kVgaColour[cell.fg] | (cell.bold ? 0x08 : 0) |
                                    (kVgaColour[cell.bg] << 4U) | (cell.blink ? 0x80 : 0));
}

// The text screen FreeDOS shows after a run, taken from the machine's video
// memory, is the panel's bytes as the screen model renders them, cell by
// cell, character and attribute: what NANSI.SYS makes of the panel is what
// a caller's terminal makes of it.
TEST(FreeDosScreen, ShowsThePanelCellByCell) {
  if (const std::string why = freedos_machine_unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir dir;
  ScratchDir capture;
  const std::string cfg = "NEWS.ANS\r\nNEWS.ASC\r\n";
  dir.write("KORVANEX.CFG", cfg);
  RunOptions options;
  options.env = {"KORVANEX_DOS_SCREEN=" + capture.file("SCREEN.BIN")};
  const RunResult result = run_korvanex(dir.path(), options);
  ASSERT_EQ(result.status, 0);
  ASSERT_EQ(result.out, kSuccessOutput);
  const std::string screen = read_file(capture.file("SCREEN.BIN"));
  // A character and its attribute for each cell, row by row.
  constexpr std::size_t kCellBytes = 2;
  constexpr auto kCells = static_cast<std::size_t>(Screen::kRows) * Screen::kColumns;
  ASSERT_EQ(screen.size(), kCells * kCellBytes);
  Screen expected;
  expected.feed(kSuccessOutput);
  ASSERT_EQ(expected.problems(), std::vector<std::string>{});
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const std::size_t at =
          (static_cast<std::size_t>(row - 1) * Screen::kColumns + (column - 1)) * kCellBytes;
      const Cell& cell = expected.at(row, column);
      EXPECT_EQ(static_cast<unsigned char>(screen[at]), cell.ch)
          << "the character at row " << row << ", column " << column;
      EXPECT_EQ(static_cast<unsigned char>(screen[at + 1]), vga_attribute(cell))
          << "the attribute at row " << row << ", column " << column;
    }
  }
}

}  // namespace
