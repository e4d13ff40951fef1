// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The batch files a sysop copies, run as a mailer runs them after a
// session: docs/examples/windows/stamp.bat under Wine's cmd, and
// docs/examples/dos/STAMP.BAT called from a DOS runner's session, under
// DOSBox's shell and FreeCOM. Each row lays out a board, runs the batch
// file and checks every file it leaves: the log, what korvanex printed,
// the bulletins; on Windows also the errorlevel the mailer is left with
// and the date and time of each line of the log. Elsewhere these tests
// skip.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_output.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "scratch_dir.h"

// docs/examples/windows/stamp.bat and docs/examples/dos/STAMP.BAT, built in.
extern const std::string_view EXAMPLE_WINDOWS_BATCH;
extern const std::string_view EXAMPLE_DOS_BATCH;

namespace {

// `text` with every LF a CR LF, as DOS writes a line end.
std::string dos_text(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return lines;
}

// `text` with the line `line` (its CR LF after it) replaced by `by`; fails
// the calling test when `text` has no such line.
std::string with_line(std::string text, const std::string& line, const std::string& by) {
  const std::string whole = line + "\r\n";
  const std::size_t at = text.find(whole);
  if (at == std::string::npos || (at != 0 && text[at - 1] != '\n')) {
    ADD_FAILURE() << "the batch file has no line " << line;
    return text;
  }
  return text.replace(at, whole.size(), by + "\r\n");
}

// The bulletins in the order a run writes them: the color one, NEWS.ANS,
// then the ASCII one, NEWS.ASC, with their golden files.
const std::pair<const char*, const std::string_view*> kBulletins[] = {
    {"NEWS.ANS", &GOLDEN_COLOR_BULLETIN}, {"NEWS.ASC", &GOLDEN_ASCII_BULLETIN}};

// Checks that `files` holds the first `count` bulletins of kBulletins,
// written by one run between `before` and `after`, and takes them out.
void expect_bulletins(Files& files, std::size_t count, std::time_t before, std::time_t after) {
  std::string stamp;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& [name, golden] = kBulletins[i];
    ASSERT_TRUE(files.contains(name)) << name << " was not written";
    if (stamp.empty()) {
      stamp = stamp_where_golden_has_it(*golden, files.at(name));
      expect_stamp_between(stamp, before, after);
    }
    EXPECT_EQ(files.at(name), golden_with_stamp(*golden, stamp)) << name;
    files.erase(name);
  }
}

// --- Windows ---------------------------------------------------------------

// What stands for the board's directory in a row's texts: the batch file's
// own variable, which the test replaces with the scratch board's path.
const std::string kBoard = "%BOARD%";

// The lines of `text` that are not empty, as the batch file logs them.
std::vector<std::string> logged_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// What a failed run on a bulletin in a directory that is not there prints.
const std::string kNoDirectory =
    open_error("ASCII", "NODIR\\NEWS.ASC", "No such file or directory");

// One run of the Windows batch file on a board, and what it must leave.
struct WindowsBatchCase {
  const char* name;
  std::optional<std::string> cfg;  // KORVANEX.CFG's bytes; nullopt: none
  bool exe = true;                 // korvanex.exe lies where the batch file looks
  int errorlevel = 1;              // what the mailer is left with
  // The lines of KORVANEX.LOG, each after the date and time of the run;
  // none: no log.
  std::vector<std::string> logged{};
  // KORVANEX.OUT, what korvanex printed; nullopt: korvanex did not run.
  std::optional<std::string> out{};
  std::size_t bulletins = 0;  // how many of kBulletins this run wrote
};

const WindowsBatchCase kWindowsCases[] = {
    {.name = "a good run",
     .cfg = "NEWS.ANS\r\nNEWS.ASC",
     .errorlevel = 0,
     .out = kSuccessOutput,
     .bulletins = 2},
    // The batch file never lets korvanex ask nobody for the paths.
    {.name = "a missing KORVANEX.CFG",
     .cfg = std::nullopt,
     .logged = {"bulletins not updated: " + kBoard + "\\KORVANEX.CFG is missing or empty"}},
    {.name = "an empty KORVANEX.CFG",
     .cfg = "",
     .logged = {"bulletins not updated: " + kBoard + "\\KORVANEX.CFG is missing or empty"}},
    // korvanex's own lines in the log, the colour bulletin written first.
    {.name = "a bad path",
     .cfg = "NEWS.ANS\r\nNODIR\\NEWS.ASC",
     .logged = logged_lines(kNoDirectory),
     .out = kNoDirectory,
     .bulletins = 1},
    {.name = "korvanex.exe not where the batch file looks",
     .cfg = "NEWS.ANS\r\nNEWS.ASC",
     .exe = false,
     .logged = {"bulletins not updated: " + kBoard + "\\korvanex.exe is missing"}},
};

// Names the case in test reports.
void PrintTo(const WindowsBatchCase& c, std::ostream* os) { *os << c.name; }

// The date and time Wine's cmd gives as %DATE% %TIME% in the C locale at
// the moment `t`: "1/4/2027 7:14 PM".
std::string wine_date_time(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  const std::string minute = (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900) + " " + std::to_string(hour) + ":" + minute +
         (local.tm_hour < 12 ? " AM" : " PM");
}

// KORVANEX.LOG as the batch file writes `lines` at the moment `t`: each
// after the date and time, every line ended by CR LF.
std::string windows_log(const std::vector<std::string>& lines, std::time_t t) {
  std::string log;
  for (const std::string& line : lines) log += wine_date_time(t) + " " + line + "\r\n";
  return log;
}

// Replaces every kBoard in `text` with `board`.
std::string on_board(std::string text, const std::string& board) {
  for (std::size_t at = text.find(kBoard); at != std::string::npos;
       at = text.find(kBoard, at + board.size())) {
    text.replace(at, kBoard.size(), board);
  }
  return text;
}

class WindowsExampleBatch : public testing::TestWithParam<WindowsBatchCase> {};

TEST_P(WindowsExampleBatch, LogsWhatWentWrongAndTellsTheMailer) {
  if (!machine().has(Capability::kWindowsBatchFiles)) {
    GTEST_SKIP() << machine().why_not(Capability::kWindowsBatchFiles);
  }
  const WindowsBatchCase& c = GetParam();
  ScratchDir dir;
  const std::string board = program_path(dir.path());
  const std::string batch = with_line(
      with_line(std::string(EXAMPLE_WINDOWS_BATCH), "set BOARD=C:\\BBS", "set BOARD=" + board),
      "set KORVANEX=C:\\BBS\\korvanex.exe", "set KORVANEX=" + board + "\\korvanex.exe");
  dir.write("stamp.bat", batch);
  if (c.exe) std::filesystem::copy_file(korvanex_program(), dir.path() / "korvanex.exe");
  if (c.cfg) dir.write("KORVANEX.CFG", *c.cfg);
  RunOptions options;
  options.program = "cmd";
  options.args = {"/c", board + "\\stamp.bat"};
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, c.errorlevel);
  EXPECT_EQ(result.out, "");

  Files files = dir.files();
  files.erase("stamp.bat");
  files.erase("korvanex.exe");
  expect_bulletins(files, c.bulletins, before, after);
  std::vector<std::string> logged;
  for (const std::string& line : c.logged) logged.push_back(on_board(line, board));
  if (!logged.empty()) {
    ASSERT_TRUE(files.contains("KORVANEX.LOG")) << "the batch file logged nothing";
    // The moment of the log's lines is one of the run's, as Wine's clock
    // gives it.
    std::string wanted = windows_log(logged, after);
    for (std::time_t t = earliest_stamp_time(before); t <= latest_stamp_time(after); ++t) {
      if (files.at("KORVANEX.LOG") == windows_log(logged, t)) wanted = windows_log(logged, t);
    }
    EXPECT_EQ(files.at("KORVANEX.LOG"), wanted);
    files.erase("KORVANEX.LOG");
  }
  Files expected;
  if (c.cfg) expected["KORVANEX.CFG"] = *c.cfg;
  if (c.out) expected["KORVANEX.OUT"] = *c.out;
  EXPECT_EQ(files, expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsExampleBatch, testing::ValuesIn(kWindowsCases),
                         CaseName());

// --- DOS -------------------------------------------------------------------

// The board's KORVANEX.CFG, bulletins in C:\BBS beside it.
const std::string kDosCfg = "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC\r\n";
// One with the color bulletin in a directory that is not there, and what
// korvanex says of it.
const std::string kDosBadCfg = "C:\\NODIR\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC\r\n";
const std::string kDosNoDirectory =
    dos_text(open_error("color", "C:\\NODIR\\NEWS.ANS", "Path not found"));
// What the batch file logs when DOS could not load KORVANEX.EXE.
const std::string kNotRun = "DOS did not run KORVANEX.EXE\r\n";

// One call of the DOS batch file from the mailer's session, and what it
// must leave.
struct DosBatchCase {
  const char* name;
  std::optional<std::string> cfg = kDosCfg;  // C:\BBS\KORVANEX.CFG; nullopt: none
  int mailer_level = 0;  // the ERRORLEVEL the mailer ends its session with
  // LEAVE.COM leaves less conventional memory than KORVANEX.EXE asks DOS for.
  bool too_little_memory = false;
  std::string drive = "C:";  // the drive current when the mailer calls it
  // Every file of C:\BBS afterwards but KORVANEX.EXE, STAMP.BAT and the
  // bulletins; under DOSBox's shell dosbox_files, where it differs.
  Files files{};
  std::optional<Files> dosbox_files{};
  std::size_t bulletins = 0;  // how many of kBulletins, in C:\BBS, this run wrote
};

const DosBatchCase kDosCases[] = {
    {.name = "a good run",
     .files = {{"KORVANEX.CFG", kDosCfg}, {"KORVANEX.OUT", dos_text(kSuccessOutput)}},
     .bulletins = 2},
    {.name = "a missing KORVANEX.CFG",
     .cfg = std::nullopt,
     .files = {{"KORVANEX.LOG", "C:\\BBS\\KORVANEX.CFG is missing\r\n"}}},
    // A DOS shell cannot test a file's size: korvanex says what is wrong.
    {.name = "an empty KORVANEX.CFG",
     .cfg = "",
     .files = {{"KORVANEX.CFG", ""},
               {"KORVANEX.OUT", dos_text(empty_path_error("color"))},
               {"KORVANEX.LOG", dos_text(empty_path_error("color"))}}},
    {.name = "a bad path",
     .cfg = kDosBadCfg,
     .files = {{"KORVANEX.CFG", kDosBadCfg},
               {"KORVANEX.OUT", kDosNoDirectory},
               {"KORVANEX.LOG", kDosNoDirectory}}},
    // FreeCOM sets ERRORLEVEL 8 for a program it could not load; DOSBox's
    // shell keeps the mailer's, which the batch file takes as not run from
    // 2 on, and after 0 as a good run.
    {.name = "too little memory after the mailer's level 3",
     .mailer_level = 3,
     .too_little_memory = true,
     .files = {{"KORVANEX.CFG", kDosCfg}, {"KORVANEX.OUT", ""}, {"KORVANEX.LOG", kNotRun}}},
    {.name = "too little memory after the mailer's level 0",
     .too_little_memory = true,
     .files = {{"KORVANEX.CFG", kDosCfg}, {"KORVANEX.OUT", ""}, {"KORVANEX.LOG", kNotRun}},
     .dosbox_files = Files{{"KORVANEX.CFG", kDosCfg}, {"KORVANEX.OUT", ""}}},
    // The batch file makes its own drive current before its directory.
    {.name = "a call while another drive is current",
     .drive = "D:",
     .files = {{"KORVANEX.CFG", kDosCfg}, {"KORVANEX.OUT", dos_text(kSuccessOutput)}},
     .bulletins = 2},
};

// Names the case in test reports.
void PrintTo(const DosBatchCase& c, std::ostream* os) { *os << c.name; }

// The DOS tool `name` that the DOS build makes beside KORVANEX.EXE.
std::string dos_tool(const char* name) {
  return (std::filesystem::path(korvanex_program()).parent_path() / name).string();
}

// The bytes of conventional memory the DOS program `exe` asks DOS for, as
// its MZ header says (src/dos/dos.ld writes it): its PSP, the image DOS
// loads and the minimum allocation after it.
std::size_t memory_asked(const std::string& exe) {
  const std::string file = read_file(exe);
  if (file.size() < 32 || file.compare(0, 2, "MZ") != 0) {
    ADD_FAILURE() << exe << " is no MZ program";
    return 0;
  }
  auto word = [&file](std::size_t at) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(file[at])) |
           static_cast<std::size_t>(static_cast<std::uint8_t>(file[at + 1])) << 8U;
  };
  const std::size_t last_page = word(2);
  const std::size_t pages = word(4);
  const std::size_t header = word(8) * 16;
  const std::size_t image = (pages - 1) * 512 + (last_page == 0 ? 512 : last_page) - header;
  return 256 + image + word(10) * 16;
}

class DosExampleBatch : public testing::TestWithParam<DosBatchCase> {};

TEST_P(DosExampleBatch, LogsWhatTheDosNotesSay) {
  if (!machine().has(Capability::kDosPrograms)) {
    GTEST_SKIP() << machine().why_not(Capability::kDosPrograms);
  }
  const DosBatchCase& c = GetParam();
  const std::string level = dos_tool("LEVEL.COM");
  const std::string leave = dos_tool("LEAVE.COM");
  ASSERT_TRUE(std::filesystem::is_regular_file(level) && std::filesystem::is_regular_file(leave))
      << "LEVEL.COM and LEAVE.COM are built beside KORVANEX.EXE by its build";
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "BBS");
  std::filesystem::copy_file(korvanex_program(), dir.path() / "BBS" / "KORVANEX.EXE");
  dir.write("BBS/STAMP.BAT", std::string(EXAMPLE_DOS_BATCH));
  if (c.cfg) dir.write("BBS/KORVANEX.CFG", *c.cfg);
  // The mailer ends its session with its level, then its batch file calls
  // the example's from the current drive.
  RunOptions options;
  options.program = level;
  options.args = {std::to_string(c.mailer_level)};
  options.env = {"KORVANEX_DOS_AFTER=" + c.drive + "\nCALL C:\\BBS\\STAMP.BAT"};
  if (c.too_little_memory) {
    const std::size_t asked = memory_asked(korvanex_program());
    options.env.push_back("KORVANEX_DOS_FIRST=" + leave + " " + std::to_string((asked - 1) / 1024));
  }
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir.path(), options);
  const std::time_t after = clock_after_run();
  EXPECT_EQ(result.status, c.mailer_level);
  EXPECT_EQ(result.out, "");

  Files files;
  for (const auto& [name, bytes] : dir.files()) {
    if (name.starts_with("BBS/")) files[name.substr(4)] = bytes;
  }
  EXPECT_EQ(files.count("KORVANEX.EXE"), 1U);
  EXPECT_EQ(files.count("STAMP.BAT"), 1U);
  files.erase("KORVANEX.EXE");
  files.erase("STAMP.BAT");
  expect_bulletins(files, c.bulletins, before, after);
  EXPECT_EQ(files, c.dosbox_files ? in_words(c.files, c.files, *c.dosbox_files, c.files) : c.files);
}

INSTANTIATE_TEST_SUITE_P(Dos, DosExampleBatch, testing::ValuesIn(kDosCases), CaseName());

}  // namespace
