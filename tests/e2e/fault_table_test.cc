// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Bad input and faults, end to end: korvanex started on a broken
// configuration, an unwritable bulletin, a FIFO or a socket in a bulletin's
// place, a full device, a closed console, a pipe nobody reads, endless input
// or an early end of input. Each case checks the exit status, the exact
// standard output and every file afterwards, and that no file the run failed
// on or had not reached yet was touched. Every run has its memory limited,
// so one that reads without bound fails its case instead of taking the
// machine's memory. The bulletins a run writes are the golden ones with the
// run's stamp.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "case_name.h"
#include "expected_output.h"
#include "expected_stamp.h"
#include "file_differences.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "machine_under_test.h"
#include "report_text.h"
#include "syscall_trace.h"

namespace {

namespace fs = std::filesystem;

// Stand-ins in an expected file list for the bulletins this run writes,
// which carry the run's stamp and so are only known afterwards.
const std::string kNewColor = "<the color bulletin of this run>";
const std::string kNewAscii = "<the ASCII bulletin of this run>";

// A well-formed configuration and the older bulletins a board already has.
const std::string kCfg = "news.ans\r\nnews.asc";
const std::string kOldColor = "an older color bulletin\r\n";
const std::string kOldAscii = "an older ASCII bulletin\r\n";
// The longest line a run reads, a path far longer than any file system
// takes, and one byte more.
const std::string kLongest(std::size_t{64} * 1024, 'm');
const std::string kTooLong = kLongest + "m";
// A line of 10 MB, which a run must not read whole.
const std::string kTenMegabytes(10 << 20, 'x');

// KORVANEX.CFG saved as UTF-16 text, with its byte-order mark, either way
// round.
const std::string kUtf16LeCfg = std::string("\xFF\xFEn\0e\0w\0s\0.\0a\0n\0s\0\r\0\n\0", 22);
const std::string kUtf16BeCfg = std::string("\xFE\xFF\0n\0e\0w\0s\0.\0a\0n\0s\0\r\0\n", 22);

// A file-size limit that lets a first run's prompts and its message through
// to the file that catches standard output, and answers too long for
// KORVANEX.CFG to be stored under it. On DOS the answers are as long as a
// line may be, and the limit below two of them.
const std::size_t kFileSizeLimitBytes = machine().system == System::kDos ? 150 : 200;
const std::size_t kLongAnswerBytes = std::min<std::size_t>(150, line_bound());
const std::string kLongAnswers =
    std::string(kLongAnswerBytes, 'c') + "\n" + std::string(kLongAnswerBytes, 'a') + "\n";

// Every run in the table gets no more memory than this, whatever its input.
constexpr std::size_t kMemoryLimitMb = 64;

// The calls strace writes down for a row with an injected fault: those that
// open a file, and those that read, write or close a descriptor.
constexpr const char* kTracedCalls = "trace=openat,open,creat,close,read,write";

// A system call that strace makes fail with `error`: the open of the file at
// `path`, or the first read, write or close of the descriptor that open
// gave. The
// call is found in the trace of a first run on a board set up the same way.
struct Injection {
  FileCall call;
  const char* path;   // as the run names the file
  const char* error;  // as strace names the error: "EIO"
};

// How the Wine prefix maps one of Windows' ports onto this machine.
enum class WinePort {
  kNone,    // onto nothing: Wine finds no such file
  kDevice,  // onto a character device this user may open and write
};

// A port of the Wine prefix (com1, lpt1) and how it is mapped.
struct WinePortUse {
  const char* port;
  WinePort mapping;
};

// One fault and what korvanex must make of it.
struct FaultCase {
  const char* name;
  std::optional<std::string> cfg;  // KORVANEX.CFG's bytes; nullopt: no file
  std::optional<std::string> input = std::string();  // nullopt: stdin closed
  std::optional<std::string> input_file{};  // stdin from this file instead
  std::map<std::string, std::string> links{};  // symbolic links: name, target
  Files before{};                     // other files there beforehand
  std::vector<std::string> dirs{};    // directories there beforehand
  std::vector<std::string> fifos{};   // FIFOs there beforehand (mkfifo)
  // FIFOs of `fifos` that a reader holds open through the run, without
  // blocking; it must read nothing afterwards.
  std::vector<std::string> fifo_readers{};
  // Unix-domain sockets there beforehand, bound and closed again.
  std::vector<std::string> sockets{};
  // Hard links made after the files: name, the file it is another name of.
  std::map<std::string, std::string> hard_links{};
  // Files of `before` and directories of `dirs` made read-only.
  std::vector<std::string> readonly{};
  // Files made unreadable, KORVANEX.CFG included.
  std::vector<std::string> unreadable{};
  // Files of `before` made immutable (chattr +i) for the run, so that even
  // root is refused with EPERM; the row is skipped where the flag cannot be
  // set.
  std::vector<std::string> immutable{};
  bool readonly_board = false;        // the scratch directory read-only
  bool unprivileged = false;          // run as nobody, so permissions hold
  // Standard output as in RunOptions: captured, "" closed, or this file.
  std::optional<std::string> output_file{};
  bool output_closed_pipe = false;  // standard output a pipe nobody reads
  // The largest file the run may write, as in RunOptions: a full disk for
  // every file, KORVANEX.CFG included; 0 for none. Skipped where the
  // machine under test has no such limit.
  std::size_t file_size_limit_bytes = 0;
  // A system call made to fail, under strace; skipped where strace would
  // trace the runner instead.
  std::optional<Injection> inject{};
  int status = 1;
  std::string out{};  // standard output, when captured
  // Standard output under Wine, where Windows gives another reason.
  std::optional<std::string> wine_out{};
  // The status and the files afterwards under Wine, where a name matches a
  // file whatever the case of its letters, as on Windows.
  std::optional<int> wine_status{};
  std::optional<Files> wine_after{};
  // Standard error is empty under Wine too, which elsewhere may add notes of
  // its own there.
  bool err_empty_under_wine = false;
  // The port of Wine's prefix (com1, lpt1) that the row's device reaches
  // under Wine, and how the row's Wine expectations take it to be mapped
  // onto this machine: Wine maps a port onto this machine's own device
  // (/dev/ttyS0, /dev/lp0) where there is one. Where the port is mapped
  // otherwise, the row is skipped under Wine.
  std::optional<WinePortUse> wine_port{};
  // Standard output, the status and the files afterwards under DOS, where
  // DOS gives its own reasons. A file the run creates is named there as
  // created_name gives it.
  std::optional<std::string> dos_out{};
  std::optional<int> dos_status{};
  std::optional<Files> dos_after{};
  // What the row needs of the machine under test beyond what its board and
  // its run need (needs_of adds those); it is skipped, with the reason,
  // where the machine lacks one.
  std::vector<Capability> needs{};
  // Standard output under FreeDOS, a real DOS kernel, where its words are
  // not DOSBox's.
  std::optional<std::string> freedos_out{};
  Files after{};      // every file afterwards, KORVANEX.CFG included
  // Standard error a terminal (RunOptions::console), which Wine makes
  // korvanex.exe's console, and whether the colour bulletin must show
  // there under Wine; elsewhere nothing reaches it.
  bool console = false;
  bool wine_bulletin_on_console = false;
};

// The status `c` expects on the system the tests run korvanex on.
int expected_status(const FaultCase& c) {
  const int windows = c.wine_status.value_or(c.status);
  const int dos = c.dos_status.value_or(c.status);
  return in_words(c.status, windows, dos, dos);
}

// The standard output `c` expects there.
const std::string& expected_out(const FaultCase& c) {
  const std::string& windows = c.wine_out ? *c.wine_out : c.out;
  const std::string& dos = c.dos_out ? *c.dos_out : c.out;
  return in_words(c.out, windows, dos, c.freedos_out ? *c.freedos_out : dos);
}

// The files `c` expects there afterwards, given those there before: under
// DOS each that was not there before as created_name names it.
Files expected_files_after(const FaultCase& c, const Files& before) {
  const Files& windows = c.wine_after ? *c.wine_after : c.after;
  const Files& dos = c.dos_after ? *c.dos_after : c.after;
  const Files& after = in_words(c.after, windows, dos, dos);
  Files files;
  for (const auto& [name, bytes] : after) {
    files[before.contains(name) ? name : created_name(name)] = bytes;
  }
  return files;
}

// What `c` needs of the machine under test, in the order its reasons are
// given: what its board, its standard streams and its run need, then its
// own `needs`.
std::vector<Capability> needs_of(const FaultCase& c) {
  std::vector<Capability> needs;
  if (c.unprivileged) needs.push_back(Capability::kOtherUser);
  if (!c.fifos.empty()) needs.push_back(Capability::kFifos);
  if (!c.sockets.empty()) needs.push_back(Capability::kSockets);
  if (!c.links.empty()) needs.push_back(Capability::kSymbolicLinks);
  if (!c.hard_links.empty()) needs.push_back(Capability::kHardLinks);
  if (!c.immutable.empty()) needs.push_back(Capability::kImmutableFiles);
  if ((!c.input && !c.input_file) || (c.output_file && c.output_file->empty())) {
    needs.push_back(Capability::kClosedStandardHandles);
  }
  if (c.output_closed_pipe) needs.push_back(Capability::kReaderlessPipes);
  if ((c.output_file && *c.output_file == "/dev/full") ||
      (c.cfg && c.cfg->find("/dev/full") != std::string::npos)) {
    needs.push_back(Capability::kDevFull);
  }
  if (c.unprivileged || c.readonly_board || !c.readonly.empty() || !c.unreadable.empty()) {
    needs.push_back(Capability::kHostPermissions);
  }
  needs.insert(needs.end(), c.needs.begin(), c.needs.end());
  if (c.inject) needs.push_back(Capability::kStraceRows);
  if (c.file_size_limit_bytes != 0) needs.push_back(Capability::kFileSizeLimit);
  return needs;
}

// How the Wine prefix korvanex.exe runs in ($WINEPREFIX, or ~/.wine) maps
// `port` now, by its link in dosdevices; nothing when it maps it onto what
// no row expects, a device this user may not open, say.
std::optional<WinePort> wine_port_mapping(const std::string& port) {
  const char* prefix = std::getenv("WINEPREFIX");
  const char* home = std::getenv("HOME");
  const fs::path dir = prefix != nullptr && *prefix != '\0'
                           ? fs::path(prefix)
                           : fs::path(home != nullptr ? home : "") / ".wine";
  const fs::path link = dir / "dosdevices" / port;
  std::error_code error;
  const fs::file_type type = fs::status(link, error).type();
  if (type == fs::file_type::not_found) return WinePort::kNone;
  if (type == fs::file_type::character && access(link.c_str(), R_OK | W_OK) == 0) {
    return WinePort::kDevice;
  }
  return std::nullopt;
}

// Why `c` cannot be checked under Wine on this machine, or "" when it can:
// the port its device reaches is mapped otherwise than the row expects.
std::string wine_port_differs(const FaultCase& c) {
  if (!c.wine_port || wine_port_mapping(c.wine_port->port) == c.wine_port->mapping) return "";
  return std::string("the Wine prefix maps ") + c.wine_port->port + " onto " +
         (c.wine_port->mapping == WinePort::kDevice ? "no device this user may open"
                                                    : "a device of this machine") +
         ", which the row does not expect";
}

// Stands, in a case's configuration, input, output and files, for the
// scratch directory the run is made in, as the program sees it: only known
// when the case runs.
const std::string kBoard = "<board>";
// Stands there for the running program's own file as it sees itself
// (own_program_path).
const std::string kProgram = "<program>";

// The faults, one row each, grouped by where they strike.
const FaultCase kCases[] = {
    // A full device: the write fails, which is reported and ends the run.
    {.name = "color bulletin on a full device",
     .cfg = "/dev/full\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = "Error writing /dev/full: No space left on device\n",
     .after = {{"KORVANEX.CFG", "/dev/full\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII bulletin on a full device",
     .cfg = "news.ans\r\n/dev/full",
     .before = {{"news.ans", kOldColor}},
     .out = "Error writing /dev/full: No space left on device\n",
     .after = {{"KORVANEX.CFG", "news.ans\r\n/dev/full"}, {"news.ans", kNewColor}}},
    // A full disk while the dialog stores its answers: no bulletin is
    // written, and the half-written KORVANEX.CFG is gone, so the next run
    // asks again.
    {.name = "KORVANEX.CFG past a file-size limit on a first run",
     .cfg = std::nullopt,
     .input = kLongAnswers,
     .file_size_limit_bytes = kFileSizeLimitBytes,
     .out = kPrompts + "Error writing KORVANEX.CFG: File too large\n",
     .dos_out = kPrompts + "Error writing KORVANEX.CFG: Insufficient disk space\n",
     .after = {}},
    // The system refuses a bulletin's bytes only when it is closed, as NFS
    // reports a lost write or a quota, or refuses the write itself: the
    // failure is reported and ends the run, and no later file is touched. A
    // refused write leaves the bulletin empty: it was cut when opened.
    {.name = "color bulletin close fails with EIO",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kClose, "news.ans", "EIO"},
     .out = "Error writing news.ans: Input/output error\n",
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kOldAscii}}},
    {.name = "ASCII bulletin close fails with EDQUOT",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kClose, "news.asc", "EDQUOT"},
     .out = "Error writing news.asc: Disk quota exceeded\n",
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "ASCII bulletin write fails with ENOSPC",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kWrite, "news.asc", "ENOSPC"},
     .out = "Error writing news.asc: No space left on device\n",
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", ""}}},
    // The answers were written but KORVANEX.CFG's close failed: the file may
    // not hold them, so it is removed and no bulletin is written; the next
    // run asks again.
    {.name = "KORVANEX.CFG close fails after the dialog",
     .cfg = std::nullopt,
     .input = "news.ans\nnews.asc\n",
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kClose, "KORVANEX.CFG", "EIO"},
     .out = kPrompts + "Error writing KORVANEX.CFG: Input/output error\n",
     .after = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}}},

    // A path that cannot be opened for writing: the configuration error,
    // after a line that names the bulletin, its path and the reason.
    {.name = "color path in a missing directory",
     .cfg = "nodir/news.ans\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = open_error("color", "nodir/news.ans", "No such file or directory"),
     // DOSBox 0.74 says "path not found" of NODIR\NEWS.ANS only.
     .dos_out = open_error("color", "nodir/news.ans", "File not found"),
     .freedos_out = open_error("color", "nodir/news.ans", "Path not found"),
     .after = {{"KORVANEX.CFG", "nodir/news.ans\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path in a missing directory",
     .cfg = "news.ans\r\nnodir/news.asc",
     .out = open_error("ASCII", "nodir/news.asc", "No such file or directory"),
     .dos_out = open_error("ASCII", "nodir/news.asc", "File not found"),
     .freedos_out = open_error("ASCII", "nodir/news.asc", "Path not found"),
     .after = {{"KORVANEX.CFG", "news.ans\r\nnodir/news.asc"}, {"news.ans", kNewColor}}},
    {.name = "color path is a directory",
     .cfg = kCfg,
     .before = {{"news.asc", kOldAscii}},
     .dirs = {"news.ans"},
     .out = open_error("color", "news.ans", "Is a directory"),
     .wine_out = open_error("color", "news.ans", "Permission denied"),
     .dos_out = open_error("color", "news.ans", "Access denied"),
     .after = {{"KORVANEX.CFG", kCfg}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path is a directory",
     .cfg = kCfg,
     .dirs = {"news.asc"},
     .out = open_error("ASCII", "news.asc", "Is a directory"),
     .wine_out = open_error("ASCII", "news.asc", "Permission denied"),
     .dos_out = open_error("ASCII", "news.asc", "Access denied"),
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}}},
    {.name = "color bulletin read-only",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .readonly = {"news.ans"},
     .unprivileged = true,
     .out = open_error("color", "news.ans", "Permission denied"),
     .dos_out = open_error("color", "news.ans", "Access denied"),
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
    {.name = "ASCII bulletin read-only",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .readonly = {"news.asc"},
     .unprivileged = true,
     .out = open_error("ASCII", "news.asc", "Permission denied"),
     .dos_out = open_error("ASCII", "news.asc", "Access denied"),
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kOldAscii}}},
    // The system's own refusal (EPERM), not a permission: the reason shown
    // sends the sysop to the file's attributes. Windows has no such refusal:
    // Wine answers access denied.
    {.name = "color bulletin immutable",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}},
     .immutable = {"news.ans"},
     .out = open_error("color", "news.ans", "Operation not permitted"),
     .wine_out = open_error("color", "news.ans", "Permission denied"),
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kOldColor}}},
    // The file does not exist yet and its directory may not be written.
    {.name = "ASCII bulletin new in a read-only directory",
     .cfg = "news.ans\r\nboard/news.asc",
     .dirs = {"board"},
     .readonly = {"board"},
     .unprivileged = true,
     .out = open_error("ASCII", "board/news.asc", "Permission denied"),
     // DOSBox 0.74 answers a create the host refuses with "file not found".
     .dos_out = open_error("ASCII", "board/news.asc", "File not found"),
     .after = {{"KORVANEX.CFG", "news.ans\r\nboard/news.asc"}, {"news.ans", kNewColor}}},
    // A FIFO or a socket is no file to write a bulletin to: refused before
    // it is opened, so the run never waits for a reader, and a reader gets
    // nothing. A FIFO opened for reading and writing would take the bytes
    // with no one to read them. Under Wine a Linux FIFO is a named pipe too;
    // a socket cannot be opened there at all.
    {.name = "color path is a FIFO",
     .cfg = "news.fifo\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .fifos = {"news.fifo"},
     .out = named_pipe_error("color", "news.fifo"),
     .after = {{"KORVANEX.CFG", "news.fifo\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path is a FIFO",
     .cfg = "news.ans\r\nnews.fifo",
     .before = {{"news.ans", kOldColor}},
     .fifos = {"news.fifo"},
     .out = named_pipe_error("ASCII", "news.fifo"),
     .after = {{"KORVANEX.CFG", "news.ans\r\nnews.fifo"}, {"news.ans", kNewColor}}},
    {.name = "color path is a FIFO a reader holds open",
     .cfg = "news.fifo\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .fifos = {"news.fifo"},
     .fifo_readers = {"news.fifo"},
     .out = named_pipe_error("color", "news.fifo"),
     .after = {{"KORVANEX.CFG", "news.fifo\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "color path is a socket",
     .cfg = "news.sock\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .sockets = {"news.sock"},
     .out = socket_error("color", "news.sock"),
     .wine_out = open_error("color", "news.sock", "Invalid argument"),
     .after = {{"KORVANEX.CFG", "news.sock\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    // A device that DOS and Windows name in every directory, with any
    // extension, is refused before a byte goes to it: a serial port is the
    // modem line. Under Wine AUX, as COM1, is the serial port Wine maps
    // onto this machine's; PRN, as LPT1, and LPT2 are parallel ports it
    // maps onto none, so that Wine finds no such file. CLOCK$ is a device
    // of DOS only, and DOSBox has neither it nor LPT2. On Linux each is an
    // ordinary file.
    {.name = "color path is AUX",
     .cfg = "AUX\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = device_error("color", "AUX"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "AUX\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .wine_port = WinePortUse{"com1", WinePort::kDevice},
     .dos_out = device_error("color", "AUX"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "AUX\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "AUX\r\nnews.asc"}, {"AUX", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "color path is AUX.ANS",
     .cfg = "AUX.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = device_error("color", "AUX.ANS"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "AUX.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .wine_port = WinePortUse{"com1", WinePort::kDevice},
     .dos_out = device_error("color", "AUX.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "AUX.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "AUX.ANS\r\nnews.asc"},
               {"AUX.ANS", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "color path is COM1",
     .cfg = "COM1\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = device_error("color", "COM1"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "COM1\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .wine_port = WinePortUse{"com1", WinePort::kDevice},
     .dos_out = device_error("color", "COM1"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "COM1\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "COM1\r\nnews.asc"}, {"COM1", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "color path is PRN.ANS",
     .cfg = "PRN.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = open_error("color", "PRN.ANS", "No such file or directory"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "PRN.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .wine_port = WinePortUse{"lpt1", WinePort::kNone},
     .dos_out = device_error("color", "PRN.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "PRN.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "PRN.ANS\r\nnews.asc"},
               {"PRN.ANS", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "color path is LPT2",
     .cfg = "LPT2\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = open_error("color", "LPT2", "No such file or directory"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "LPT2\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .wine_port = WinePortUse{"lpt2", WinePort::kNone},
     .dos_out = device_error("color", "LPT2"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "LPT2\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .needs = {Capability::kEveryDosDevice},
     .after = {{"KORVANEX.CFG", "LPT2\r\nnews.asc"}, {"LPT2", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "color path is CLOCK$",
     .cfg = "CLOCK$\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .dos_out = device_error("color", "CLOCK$"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "CLOCK$\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .needs = {Capability::kEveryDosDevice},
     .after = {{"KORVANEX.CFG", "CLOCK$\r\nnews.asc"},
               {"CLOCK$", kNewColor},
               {"news.asc", kNewAscii}}},
    // A device as the ASCII path is refused at its turn, after the colour
    // bulletin is written.
    {.name = "ASCII path is COM1.ASC",
     .cfg = "news.ans\r\nCOM1.ASC",
     .before = {{"news.ans", kOldColor}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = device_error("ASCII", "COM1.ASC"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "news.ans\r\nCOM1.ASC"}, {"news.ans", kNewColor}},
     .wine_port = WinePortUse{"com1", WinePort::kDevice},
     .dos_out = device_error("ASCII", "COM1.ASC"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "news.ans\r\nCOM1.ASC"}, {"news.ans", kNewColor}},
     .after = {{"KORVANEX.CFG", "news.ans\r\nCOM1.ASC"},
               {"news.ans", kNewColor},
               {"COM1.ASC", kNewAscii}}},
    // The null device stays the way to turn a bulletin off: nothing is
    // written, and the run goes on.
    {.name = "color path is NUL",
     .cfg = "NUL\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_after = Files{{"KORVANEX.CFG", "NUL\r\nnews.asc"}, {"news.asc", kNewAscii}},
     .dos_after = Files{{"KORVANEX.CFG", "NUL\r\nnews.asc"}, {"news.asc", kNewAscii}},
     .after = {{"KORVANEX.CFG", "NUL\r\nnews.asc"}, {"NUL", kNewColor}, {"news.asc", kNewAscii}}},
    // The console as a bulletin, on a run with a console. DOS shows a
    // bulletin on CON, its screen, and the run goes on; standard output,
    // redirected, gets none of it. Windows refuses CON: a bulletin is
    // opened for writing and reading, and the console device is one or the
    // other. CONOUT$, the console's output, takes it and shows it there;
    // on DOS it is an ordinary name. On Linux each is an ordinary file.
    {.name = "color path is CON",
     .cfg = "CON\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = open_error("color", "CON", "Invalid argument"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "CON\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .dos_after = Files{{"KORVANEX.CFG", "CON\r\nnews.asc"}, {"news.asc", kNewAscii}},
     .after = {{"KORVANEX.CFG", "CON\r\nnews.asc"}, {"CON", kNewColor}, {"news.asc", kNewAscii}},
     .console = true},
    {.name = "color path is CONOUT$",
     .cfg = "CONOUT$\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_after = Files{{"KORVANEX.CFG", "CONOUT$\r\nnews.asc"}, {"news.asc", kNewAscii}},
     .after = {{"KORVANEX.CFG", "CONOUT$\r\nnews.asc"},
               {"CONOUT$", kNewColor},
               {"news.asc", kNewAscii}},
     .console = true,
     .wine_bulletin_on_console = true},

    // A character DOS does not allow in a name is refused on DOS before
    // DOS sees the path, where DOSBox would make a host file no board opens
    // by name and FreeDOS take "*" and "?" as wildcards. Windows refuses
    // "*" and "?" itself; "+" and ";" are letters of a Windows name, and
    // Wine takes a ":" in its middle as one too. On Linux each is an
    // ordinary name.
    {.name = "color path holds a star",
     .cfg = "*.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = open_error("color", "*.ANS", "Invalid argument"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "*.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .dos_out = forbidden_name_error("color", "*.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "*.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "*.ANS\r\nnews.asc"}, {"*.ANS", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "color path holds a question mark",
     .cfg = "NEWS?.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = open_error("color", "NEWS?.ANS", "Invalid argument"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "NEWS?.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .dos_out = forbidden_name_error("color", "NEWS?.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "NEWS?.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "NEWS?.ANS\r\nnews.asc"},
               {"NEWS?.ANS", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "color path holds a plus",
     .cfg = "NE+WS.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .dos_out = forbidden_name_error("color", "NE+WS.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "NE+WS.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "NE+WS.ANS\r\nnews.asc"},
               {"NE+WS.ANS", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "color path holds a colon in its middle",
     .cfg = "NE:WS.ANS\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .dos_out = forbidden_name_error("color", "NE:WS.ANS"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "NE:WS.ANS\r\nnews.asc"}, {"news.asc", kOldAscii}},
     .after = {{"KORVANEX.CFG", "NE:WS.ANS\r\nnews.asc"},
               {"NE:WS.ANS", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "ASCII path holds a semicolon",
     .cfg = "news.ans\r\nNEWS.A;S",
     .before = {{"news.ans", kOldColor}},
     .status = 0,
     .out = kSuccessOutput,
     .dos_out = forbidden_name_error("ASCII", "NEWS.A;S"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "news.ans\r\nNEWS.A;S"}, {"news.ans", kNewColor}},
     .after = {{"KORVANEX.CFG", "news.ans\r\nNEWS.A;S"},
               {"news.ans", kNewColor},
               {"NEWS.A;S", kNewAscii}}},

    // KORVANEX.CFG itself as a bulletin, by any path that leads to it:
    // refused before anything is written, so the file keeps its paths and,
    // where the ASCII path is the one, the colour bulletin is not written
    // either. Another file whose name differs only in case is not it on
    // Linux; under Wine, as on Windows, it is.
    {.name = "color path is KORVANEX.CFG",
     .cfg = "KORVANEX.CFG\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = config_itself_error("color", "KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "KORVANEX.CFG\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path is KORVANEX.CFG",
     .cfg = "news.ans\r\nKORVANEX.CFG",
     .before = {{"news.ans", kOldColor}},
     .out = config_itself_error("ASCII", "KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "news.ans\r\nKORVANEX.CFG"}, {"news.ans", kOldColor}}},
    {.name = "both paths are KORVANEX.CFG",
     .cfg = "KORVANEX.CFG\r\nKORVANEX.CFG",
     .out = config_itself_error("color", "KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "KORVANEX.CFG\r\nKORVANEX.CFG"}}},
    {.name = "color path a symbolic link to KORVANEX.CFG",
     .cfg = "cfg.lnk\r\nnews.asc",
     .links = {{"cfg.lnk", "KORVANEX.CFG"}},
     .before = {{"news.asc", kOldAscii}},
     .out = config_itself_error("color", "cfg.lnk"),
     .after = {{"KORVANEX.CFG", "cfg.lnk\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path a hard link to KORVANEX.CFG",
     .cfg = "news.ans\r\ncfg.hard",
     .before = {{"news.ans", kOldColor}},
     .hard_links = {{"cfg.hard", "KORVANEX.CFG"}},
     .out = config_itself_error("ASCII", "cfg.hard"),
     .after = {{"KORVANEX.CFG", "news.ans\r\ncfg.hard"},
               {"cfg.hard", "news.ans\r\ncfg.hard"},
               {"news.ans", kOldColor}}},
    {.name = "color path KORVANEX.CFG through the current directory ./",
     .cfg = "./KORVANEX.CFG\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = config_itself_error("color", "./KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "./KORVANEX.CFG\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path KORVANEX.CFG by its absolute path",
     .cfg = "news.ans\r\n" + kBoard + "/KORVANEX.CFG",
     .before = {{"news.ans", kOldColor}},
     .out = config_itself_error("ASCII", kBoard + "/KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "news.ans\r\n" + kBoard + "/KORVANEX.CFG"},
               {"news.ans", kOldColor}}},
    {.name = "ASCII path korvanex.cfg in small letters",
     .cfg = "news.ans\r\nkorvanex.cfg",
     .before = {{"news.ans", kOldColor}},
     .status = 0,
     .out = kSuccessOutput,
     .wine_out = config_itself_error("ASCII", "korvanex.cfg"),
     .wine_status = 1,
     .wine_after = Files{{"KORVANEX.CFG", "news.ans\r\nkorvanex.cfg"}, {"news.ans", kOldColor}},
     // DOS names have no case either.
     .dos_out = config_itself_error("ASCII", "korvanex.cfg"),
     .dos_status = 1,
     .dos_after = Files{{"KORVANEX.CFG", "news.ans\r\nkorvanex.cfg"}, {"news.ans", kOldColor}},
     .after = {{"KORVANEX.CFG", "news.ans\r\nkorvanex.cfg"},
               {"korvanex.cfg", kNewAscii},
               {"news.ans", kNewColor}}},
    // The running program's own file as a bulletin: Linux refuses to write
    // a running program ("Text file busy"), and so does Windows; DOS would
    // let the bulletin overwrite it, and the next run load the bulletin as
    // its program, so the run refuses it there before anything is written.
    {.name = "color path is the running program",
     .cfg = kProgram + "\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = open_error("color", kProgram, "Text file busy"),
     .wine_out = open_error("color", kProgram, "Permission denied"),
     .dos_out = program_itself_error("color", kProgram),
     .needs = {Capability::kOwnRunningImage},
     .after = {{"KORVANEX.CFG", kProgram + "\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path is the running program",
     .cfg = "news.ans\r\n" + kProgram,
     .before = {{"news.ans", kOldColor}},
     .out = open_error("ASCII", kProgram, "Text file busy"),
     .wine_out = open_error("ASCII", kProgram, "Permission denied"),
     .dos_out = program_itself_error("ASCII", kProgram),
     .dos_after = Files{{"KORVANEX.CFG", "news.ans\r\n" + kProgram}, {"news.ans", kOldColor}},
     .needs = {Capability::kOwnRunningImage},
     .after = {{"KORVANEX.CFG", "news.ans\r\n" + kProgram}, {"news.ans", kNewColor}}},
    // On a first run the file compared with is the one the dialog has just
    // stored: it keeps the answers, and nothing else is written.
    {.name = "first run whose color answer is KORVANEX.CFG",
     .cfg = std::nullopt,
     .input = "KORVANEX.CFG\nnews.asc\n",
     .out = kPrompts + config_itself_error("color", "KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "KORVANEX.CFG\r\nnews.asc"}}},
    {.name = "first run whose ASCII answer is KORVANEX.CFG",
     .cfg = std::nullopt,
     .input = "news.ans\nKORVANEX.CFG\n",
     .out = kPrompts + config_itself_error("ASCII", "KORVANEX.CFG"),
     .after = {{"KORVANEX.CFG", "news.ans\r\nKORVANEX.CFG"}}},

    {.name = "empty file",
     .cfg = "",
     .out = empty_path_error("color"),
     .after = {{"KORVANEX.CFG", ""}}},
    {.name = "one line only",
     .cfg = "news.ans",
     .out = empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "news.ans"}, {"news.ans", kNewColor}}},
    {.name = "empty color path",
     .cfg = "\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = empty_path_error("color"),
     .after = {{"KORVANEX.CFG", "\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "empty ASCII path",
     .cfg = "news.ans\r\n",
     .out = empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "news.ans\r\n"}, {"news.ans", kNewColor}}},

    // Mangled configuration files.
    // The longest line a run reads is taken whole, and a line one byte
    // longer is refused whole, before anything is written: cut short, it
    // would name another file.
    {.name = "color path of 64 KiB, taken whole",
     .cfg = kLongest + "\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = open_error("color", kLongest, "File name too long"),
     .wine_out = open_error("color", kLongest, "No such file or directory"),
     // Far past DOS's own bound.
     .dos_out = kDosLine1TooLong,
     .after = {{"KORVANEX.CFG", kLongest + "\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path of 64 KiB with a line end, taken whole",
     .cfg = "news.ans\r\n" + kLongest + "\r\n",
     .out = open_error("ASCII", kLongest, "File name too long"),
     .wine_out = open_error("ASCII", kLongest, "No such file or directory"),
     .dos_out = kDosLine2TooLong,
     .dos_after = Files{{"KORVANEX.CFG", "news.ans\r\n" + kLongest + "\r\n"}},
     .after = {{"KORVANEX.CFG", "news.ans\r\n" + kLongest + "\r\n"}, {"news.ans", kNewColor}}},
    {.name = "color path one byte longer than 64 KiB",
     .cfg = kTooLong + "\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = kLine1TooLong,
     .dos_out = kDosLine1TooLong,
     .after = {{"KORVANEX.CFG", kTooLong + "\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "ASCII path one byte longer than 64 KiB",
     .cfg = "news.ans\r\n" + kTooLong,
     .before = {{"news.ans", kOldColor}},
     .out = kLine2TooLong,
     .dos_out = kDosLine2TooLong,
     .after = {{"KORVANEX.CFG", "news.ans\r\n" + kTooLong}, {"news.ans", kOldColor}}},
    {.name = "first line of 10 MB",
     .cfg = kTenMegabytes + "\r\nnews.asc",
     .before = {{"news.asc", kOldAscii}},
     .out = kLine1TooLong,
     .dos_out = kDosLine1TooLong,
     .after = {{"KORVANEX.CFG", kTenMegabytes + "\r\nnews.asc"}, {"news.asc", kOldAscii}}},
    {.name = "second line of 10 MB",
     .cfg = "news.ans\r\n" + kTenMegabytes,
     .before = {{"news.ans", kOldColor}},
     .out = kLine2TooLong,
     .dos_out = kDosLine2TooLong,
     .after = {{"KORVANEX.CFG", "news.ans\r\n" + kTenMegabytes}, {"news.ans", kOldColor}}},
    // An endless file: its first 64 KiB and a byte are read, no more.
    {.name = "KORVANEX.CFG a link to /dev/zero",
     .cfg = std::nullopt,
     .links = {{"KORVANEX.CFG", "/dev/zero"}},
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .out = kLine1TooLong,
     .dos_out = kDosLine1TooLong,
     .after = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}}},

    // A NUL must not cut the path short into the name of another file.
    {.name = "NUL in the color path",
     .cfg = std::string("news\0.ans\r\nnews.asc", 19),
     .before = {{"news.asc", kOldAscii}},
     .out = nul_path_error("color"),
     .after = {{"KORVANEX.CFG", std::string("news\0.ans\r\nnews.asc", 19)},
               {"news.asc", kOldAscii}}},
    {.name = "NUL in the ASCII path",
     .cfg = std::string("news.ans\r\nnews\0.asc", 19),
     .out = nul_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", std::string("news.ans\r\nnews\0.asc", 19)},
               {"news.ans", kNewColor}}},
    {.name = "NUL bytes only",
     .cfg = std::string(8, '\0'),
     .out = nul_path_error("color"),
     .after = {{"KORVANEX.CFG", std::string(8, '\0')}}},
    {.name = "0x1A at the start",
     .cfg = "\x1A" "news.ans\r\nnews.asc",
     .out = empty_path_error("color"),
     .after = {{"KORVANEX.CFG", "\x1A" "news.ans\r\nnews.asc"}}},
    {.name = "only CR characters",
     .cfg = "\r\r\r\r",
     .before = {{"news.ans", kOldColor}},
     .out = empty_path_error("color"),
     .after = {{"KORVANEX.CFG", "\r\r\r\r"}, {"news.ans", kOldColor}}},
    {.name = "0x1A ends the color path before its line end",
     .cfg = "news.ans\x1A\r\nnews.asc",
     .out = empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "news.ans\x1A\r\nnews.asc"}, {"news.ans", kNewColor}}},
    // A NUL or a 0x1A typed into an answer is stored as typed, and the first
    // run reads back what it stored: it fails as every later run will. A
    // 0x1A ends the stored file there, so no bulletin is written from the
    // second answer, which the file no longer gives back.
    {.name = "NUL typed in the first answer",
     .cfg = std::nullopt,
     .input = std::string("a\0b\nc\n", 6),
     .out = kPrompts + nul_path_error("color"),
     .after = {{"KORVANEX.CFG", std::string("a\0b\r\nc", 6)}}},
    {.name = "0x1A typed in the first answer",
     .cfg = std::nullopt,
     .input = "a\x1A" "b\nc\n",
     .out = kPrompts + empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "a\x1A" "b\r\nc"}, {"a", kNewColor}}},

    // A read of KORVANEX.CFG that fails, as a bad sector or a lost network
    // share fails it: the message names the file and the reason, nothing is
    // asked and no bulletin is touched.
    {.name = "KORVANEX.CFG's read fails with EIO",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kRead, "KORVANEX.CFG", "EIO"},
     .out = "Error reading KORVANEX.CFG: Input/output error\n",
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
    // A directory in the configuration's place: reading it fails, and the
    // dialog must not take over what it cannot replace.
    {.name = "KORVANEX.CFG is a directory",
     .cfg = std::nullopt,
     .input = "news.ans\nnews.asc\n",
     .dirs = {"KORVANEX.CFG"},
     .out = "Error reading KORVANEX.CFG: Is a directory\n",
     .wine_out = "Error reading KORVANEX.CFG: Permission denied\n",
     .dos_out = "Error reading KORVANEX.CFG: Access denied\n",
     .after = {}},

    // A board directory the run may not write, and a configuration it may
    // not read: the message names KORVANEX.CFG, and nothing is asked.
    {.name = "no KORVANEX.CFG in a read-only directory",
     .cfg = std::nullopt,
     .input = "a.ans\na.asc\n",
     .readonly_board = true,
     .unprivileged = true,
     .out = "Error creating KORVANEX.CFG: Permission denied\n",
     .dos_out = "Error creating KORVANEX.CFG: File not found\n",
     .after = {}},
    {.name = "KORVANEX.CFG unreadable in a read-only directory",
     .cfg = kCfg,
     .input = "a.ans\na.asc\n",
     .unreadable = {"KORVANEX.CFG"},
     .readonly_board = true,
     .unprivileged = true,
     .out = "Error reading KORVANEX.CFG: Permission denied\n",
     // DOSBox 0.74 finds no file it may not read, so the dialog begins; its
     // create of a new file (AH=5Bh) leaves the one that is there alone.
     .dos_out = "Error creating KORVANEX.CFG: File not found\n",
     .after = {{"KORVANEX.CFG", kCfg}}},

    // Standard input: read only by the dialog. At its end, or closed, at a
    // prompt, the answer is empty.
    {.name = "input at its end at the first prompt",
     .cfg = std::nullopt,
     .input = "",
     .out = kPrompts + empty_path_error("color"),
     .after = {{"KORVANEX.CFG", "\r\n"}}},
    {.name = "input closed at the first prompt",
     .cfg = std::nullopt,
     .input = std::nullopt,
     .out = kPrompts + empty_path_error("color"),
     .after = {{"KORVANEX.CFG", "\r\n"}}},
    {.name = "input at its end at the second prompt",
     .cfg = std::nullopt,
     .input = "a.ans\n",
     .out = kPrompts + empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "a.ans\r\n"}, {"a.ans", kNewColor}}},
    {.name = "first answer meets the end of input",
     .cfg = std::nullopt,
     .input = "news.ans",
     .out = kPrompts + empty_path_error("ASCII"),
     .after = {{"KORVANEX.CFG", "news.ans\r\n"}, {"news.ans", kNewColor}}},
    // An answer longer than a run reads: nothing is stored, and the file
    // the dialog made is removed, so the next run asks again.
    // DOS reads a character device as its NUL: endless zero bytes under
    // DOSBox and FreeDOS's kernel 2040, the end of the input under kernel
    // 2042, where both answers are empty, as the dialog then stores them.
    {.name = "first run with standard input from /dev/zero",
     .cfg = std::nullopt,
     .input_file = "/dev/zero",
     .out = kColorPrompt + kColorAnswerTooLong,
     .dos_out = machine().device_input_ends ? kPrompts + empty_path_error("color")
                                            : kColorPrompt + kDosColorAnswerTooLong,
     .dos_after = machine().device_input_ends ? Files{{"KORVANEX.CFG", "\r\n"}} : Files{},
     .after = {}},
    {.name = "second answer one byte longer than 64 KiB",
     .cfg = std::nullopt,
     .input = "news.ans\n" + kTooLong + "\n",
     .out = kPrompts + kAsciiAnswerTooLong,
     .dos_out = kPrompts + kDosAsciiAnswerTooLong,
     .after = {}},
    {.name = "standard input closed, nothing to ask",
     .cfg = kCfg,
     .input = std::nullopt,
     .status = 0,
     .out = kSuccessOutput,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},

    // Standard output closed: no file the run opens may take its place and
    // receive the prompts or the panel.
    {.name = "first run with standard output closed",
     .cfg = std::nullopt,
     .input = "news.ans\nnews.asc\n",
     .output_file = "",
     .status = 0,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "run with standard output closed",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .output_file = "",
     .status = 0,
     .err_empty_under_wine = true,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},
    // No null device to put in a closed descriptor's place (a chroot
    // without /dev/null, say): the run ends before it opens any file, which
    // would take that descriptor's number, and says why on standard output
    // when that is open.
    {.name = "no /dev/null for a closed standard output",
     .cfg = std::nullopt,
     .input = "news.ans\nnews.asc\n",
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .output_file = "",
     .inject = Injection{FileCall::kOpen, "/dev/null", "ENOENT"},
     .after = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
    {.name = "no /dev/null for a closed standard input",
     .cfg = kCfg,
     .input = std::nullopt,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .inject = Injection{FileCall::kOpen, "/dev/null", "ENOENT"},
     .out = "Error opening /dev/null: No such file or directory\n",
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
    {.name = "configuration error with standard output closed",
     .cfg = "nodir/news.ans\r\nnews.asc",
     .output_file = "",
     .after = {{"KORVANEX.CFG", "nodir/news.ans\r\nnews.asc"}}},
    // A pipe whose reader has gone ends the run as a closed output does.
    {.name = "first run with standard output a closed pipe",
     .cfg = std::nullopt,
     .input = "news.ans\nnews.asc\n",
     .output_closed_pipe = true,
     .status = 0,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "run with standard output a closed pipe",
     .cfg = kCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .output_closed_pipe = true,
     .status = 0,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},
    {.name = "configuration error with standard output a closed pipe",
     .cfg = "nodir/news.ans\r\nnews.asc",
     .output_closed_pipe = true,
     .after = {{"KORVANEX.CFG", "nodir/news.ans\r\nnews.asc"}}},
    // The console is not the bulletins: a panel that cannot be shown does
    // not undo two bulletins written.
    {.name = "standard output on a full device",
     .cfg = kCfg,
     .output_file = "/dev/full",
     .status = 0,
     .err_empty_under_wine = true,
     .after = {{"KORVANEX.CFG", kCfg}, {"news.ans", kNewColor}, {"news.asc", kNewAscii}}},

    // KORVANEX.CFG as a hand edit on DOS or Windows leaves it. Spaces at the
    // end of a path are not part of a DOS file name: the bulletins the board
    // shows are replaced, and no file "news.ans " appears beside them.
    {.name = "spaces after both paths",
     .cfg = "news.ans  \r\nnews.asc \r\n",
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .after = {{"KORVANEX.CFG", "news.ans  \r\nnews.asc \r\n"},
               {"news.ans", kNewColor},
               {"news.asc", kNewAscii}}},
    {.name = "a space typed after the first answer",
     .cfg = std::nullopt,
     .input = "news.ans \nnews.asc\n",
     .status = 0,
     .out = kPrompts + kSuccessOutput,
     .after = {{"KORVANEX.CFG", "news.ans \r\nnews.asc"},
               {"news.ans", kNewColor},
               {"news.asc", kNewAscii}}},
    // "UTF-8 with BOM", as Windows editors may save it.
    {.name = "UTF-8 byte-order mark",
     .cfg = "\xEF\xBB\xBFnews.ans\r\nnews.asc",
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .status = 0,
     .out = kSuccessOutput,
     .after = {{"KORVANEX.CFG", "\xEF\xBB\xBFnews.ans\r\nnews.asc"},
               {"news.ans", kNewColor},
               {"news.asc", kNewAscii}}},
    // UTF-16, as Windows PowerShell 5 writes with ">": nothing is written.
    {.name = "UTF-16 little-endian text",
     .cfg = kUtf16LeCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .out = kUtf16Text,
     .after = {{"KORVANEX.CFG", kUtf16LeCfg}, {"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
    {.name = "UTF-16 big-endian text",
     .cfg = kUtf16BeCfg,
     .before = {{"news.ans", kOldColor}, {"news.asc", kOldAscii}},
     .out = kUtf16Text,
     .after = {{"KORVANEX.CFG", kUtf16BeCfg}, {"news.ans", kOldColor}, {"news.asc", kOldAscii}}},
};

// `text` with every `stand_in` replaced by `meant`.
std::string replaced(std::string text, const std::string& stand_in, const std::string& meant) {
  for (std::size_t at = text.find(stand_in); at != std::string::npos;
       at = text.find(stand_in, at + meant.size())) {
    text.replace(at, stand_in.size(), meant);
  }
  return text;
}

// `text` with every kBoard replaced by `dir` as the program sees it, and
// every kProgram by the program's own file.
std::string on_board(std::string text, const fs::path& dir) {
  return replaced(replaced(std::move(text), kBoard, program_path(dir)), kProgram,
                  own_program_path());
}

// `files` with every kBoard in their bytes replaced as on_board does.
Files on_board(Files files, const fs::path& dir) {
  for (auto& [name, bytes] : files) bytes = on_board(bytes, dir);
  return files;
}

// Names the case in test reports instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// `expected` with the stand-ins replaced by the bulletins stamped `stamp`.
Files with_bulletins(const Files& expected, const std::string& stamp) {
  Files files = expected;
  for (auto& [name, bytes] : files) {
    if (bytes == kNewColor) bytes = golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp);
    if (bytes == kNewAscii) bytes = golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp);
  }
  return files;
}

// Checks the files after the run against the expected ones, for some stamp
// of a moment between `before` and `after`.
void expect_files(const Files& found, const Files& expected, std::time_t before,
                  std::time_t after) {
  for (std::time_t t = earliest_stamp_time(before); t <= latest_stamp_time(after); ++t) {
    if (found == with_bulletins(expected, expected_stamp(t))) return;
  }
  ADD_FAILURE() << file_differences(found, with_bulletins(expected, expected_stamp(after)))
                << "for every stamp from \"" << expected_stamp(earliest_stamp_time(before))
                << "\" to \"" << expected_stamp(latest_stamp_time(after)) << "\"";
}

// What lies on the board of `c` before its run, on the board at `dir`.
BoardLayout layout_of(const FaultCase& c, const fs::path& dir) {
  return {.cfg = c.cfg ? std::optional(on_board(*c.cfg, dir)) : std::nullopt,
          .links = c.links,
          .before = c.before,
          .dirs = c.dirs,
          .fifos = c.fifos,
          .fifo_readers = c.fifo_readers,
          .sockets = c.sockets,
          .hard_links = c.hard_links,
          .readonly = c.readonly,
          .unreadable = c.unreadable,
          .immutable = c.immutable,
          .readonly_board = c.readonly_board,
          .for_another_user = c.unprivileged};
}

// The strace in front of a run that writes the calls of kTracedCalls to
// `trace`, and makes fail whatever `inject` (strace's options) says.
std::vector<std::string> strace(const std::string& trace, const std::string& inject = "") {
  std::vector<std::string> words = {"strace", "-f", "-o", trace, "-e", kTracedCalls};
  if (!inject.empty()) words.push_back(inject);
  return words;
}

// Runs korvanex as `options` say through strace, on a board set up as
// `c`'s in a directory of its own, and finds in its trace, left in
// `traces`, the call that `c` injects its fault into. Fails the test when
// the trace cannot be read or lacks that call.
std::optional<CallPlace> find_injected_call(const FaultCase& c, RunOptions options,
                                            const ScratchDir& traces) {
  Board board;
  board.lay_out(layout_of(c, board.path()));
  board.lock();
  const std::string trace = traces.file("first-run");
  options.wrapper = strace(trace);
  const RunResult result = run_korvanex(board.path(), options);
  const std::string text = read_file(trace);
  std::optional<CallPlace> place = find_file_call(parse_trace(text), c.inject->path, c.inject->call);
  EXPECT_TRUE(place) << "the first run's trace holds no such call on " << c.inject->path
                     << " (the run, through strace, which tools/test.sh installs, ended with "
                     << "status " << result.status << " and said " << shortened(result.err)
                     << "):\n" << shortened(text);
  return place;
}

// Checks that strace failed exactly the one call at `place`, in the trace
// it wrote at `trace` of the run that was to fail.
void expect_injected_at(const std::string& trace, const CallPlace& place) {
  std::vector<TracedCall> injected;
  for (const TracedCall& call : parse_trace(read_file(trace))) {
    if (call.injected) injected.push_back(call);
  }
  ASSERT_EQ(injected.size(), 1U) << "calls that strace failed in " << trace;
  EXPECT_EQ(injected.front().name, place.name);
  // The call's file, not its buffer: strace shows a failed read's buffer
  // by its address, which differs from run to run.
  EXPECT_EQ(call_target(injected.front().name, injected.front().args),
            call_target(place.name, place.args));
}

// Sets up the board for `c`, runs korvanex there and checks everything it
// leaves.
void run_case(const FaultCase& c) {
  Board board;
  const fs::path& dir = board.path();
  board.lay_out(layout_of(c, dir));
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  board.snapshot();
  board.lock();

  RunOptions options;
  options.input = c.input ? std::optional(on_board(*c.input, dir)) : std::nullopt;
  options.unprivileged = c.unprivileged;
  options.input_file = c.input_file;
  options.output_file = c.output_file;
  options.output_closed_pipe = c.output_closed_pipe;
  options.memory_limit_mb = kMemoryLimitMb;
  options.file_size_limit_bytes = c.file_size_limit_bytes;
  options.console = c.console;
  // The traces of a row with an injected fault, kept beside its board.
  const ScratchDir traces;
  if (c.unprivileged) fs::permissions(traces.path(), fs::perms::all);
  std::optional<CallPlace> place;
  if (c.inject) {
    place = find_injected_call(c, options, traces);
    if (!place) return;
    options.wrapper = strace(traces.file("failing-run"), inject_option(*place, c.inject->error));
  }
  const std::time_t before = clock_before_run();
  const RunResult result = run_korvanex(dir, options);
  const std::time_t after = clock_after_run();
  if (place) expect_injected_at(traces.file("failing-run"), *place);
  // Read after the run, which makes the prefix when it is not there yet.
  if (machine().system == System::kWindows) {
    if (const std::string why = wine_port_differs(c); !why.empty()) GTEST_SKIP() << why;
  }

  EXPECT_EQ(result.status, expected_status(c));
  const std::string out = on_board(expected_out(c), dir);
  EXPECT_TRUE(result.out == out)
      << "standard output:\n" << shortened(result.out) << "\nexpected:\n" << shortened(out);
  // korvanex itself never writes to standard error; Wine may add its own
  // notes there.
  if (machine().quiet_standard_error || c.err_empty_under_wine) {
    EXPECT_EQ(result.err, "");
  }
  if (c.console && machine().quiet_standard_error) {
    EXPECT_EQ(result.console, "");
  } else if (c.console) {
    // Wine draws what korvanex.exe writes to its console in sequences of
    // its own, the caption's words among them.
    EXPECT_EQ(result.console.find("Last Netmail Transfer Was:") != std::string::npos,
              c.wine_bulletin_on_console)
        << "the console showed:\n" << shortened(result.console);
  }
  board.unlock();
  const Files expected_after = on_board(expected_files_after(c, board.files_before()), dir);
  expect_files(board.files(), expected_after, before, after);
  board.expect_left_alone(expected_after);
}

// One run of korvanex per row of the table.
class FaultTable : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, EndsInTheRightFilesAndOneClearMessage) {
  const FaultCase& c = GetParam();
  if (const std::string why = missing(needs_of(c)); !why.empty()) GTEST_SKIP() << why;
  if (c.file_size_limit_bytes != 0) {
    // The limit lets standard output through: what it stops is a file the
    // run writes itself.
    ASSERT_LT(expected_out(c).size(), c.file_size_limit_bytes);
    ASSERT_GT(c.input ? c.input->size() : 0, c.file_size_limit_bytes)
        << "the answers must not fit under the file-size limit";
  }
  run_case(c);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(kCases), CaseName());

}  // namespace
