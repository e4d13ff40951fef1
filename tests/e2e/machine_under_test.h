// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What the machine under test can do: the program $KORVANEX_BIN names (or
// the korvanex built beside the tests) on the system its runner
// ($KORVANEX_RUNNER) gives it, worked out once per test run. The tests ask
// it what they need instead of which runner they are under, and a test that
// cannot be made here skips with the capability's own reason.
#pragma once

#include <string>
#include <vector>

// The system of the program under test, as the system column of
// tools/targets.txt names it.
enum class System { kLinux, kWindows, kDos };

// Whose words a failure is reported in: the system's reasons, and for DOS
// the machine's, since DOSBox and FreeDOS say different things of the same
// fault ("File not found", "Path not found").
enum class Words { kLinux, kWindows, kDosBox, kFreeDos };

// How the program names the scratch directory a run starts in.
enum class BoardPath {
  kItself,  // by its own path: Linux, natively or under qemu
  kDriveZ,  // as a path of drive Z:, which Wine maps onto the root directory
  kDriveC,  // as drive C:, which a DOS runner makes of it
};

// What a test may need of the machine under test.
enum class Capability {
  kFifos,                  // named pipes (mkfifo) it opens as this machine's
  kSockets,                // Unix-domain socket files on its disk
  kSymbolicLinks,          // symbolic links it follows
  kHardLinks,              // two names of one file, seen as one file
  kImmutableFiles,         // this machine's immutable flag binds it
  kClosedStandardHandles,  // it may start with a standard handle closed
  kReaderlessPipes,        // standard output a pipe whose reader has gone
  kPipes,                  // standard input and output pipes it reads as they come
  kDevFull,                // /dev/full, the device that is always full
  kHostPermissions,        // this machine's file permissions bind it
  kOtherUser,              // it can be run as user nobody
  kModeBits,               // it creates files with Unix modes, less the umask
  kStraceRows,             // strace traces and fails its own system calls
  kFileSizeLimit,          // a file-size limit (RLIMIT_FSIZE) fails its writes
  kEveryDosDevice,         // each device DOS names in every directory is one
  kDosPrograms,            // DOS programs start beside KORVANEX.EXE
  kWindowsBatchFiles,      // batch files run under its cmd beside korvanex.exe
  kQemuPcMachine,          // qemu's PC: a floppy controller, a serial port, SHARE
  kOwnRunningImage,        // the running image is its own file, not an emulator's
  kBreakAtTheKeyboard,     // DOS takes a Ctrl-C at the keyboard for a Ctrl-Break
  kCount,
};

// What the machine under test is and can do.
struct MachineUnderTest {
  System system = System::kLinux;
  Words words = Words::kLinux;
  BoardPath board_path = BoardPath::kItself;
  // The file name of the program $KORVANEX_RUNNER puts in front of korvanex
  // ("wine", "qemu-aarch64-static"), or "" when korvanex runs natively.
  std::string runner;
  // Standard error holds only what korvanex writes there: none of Wine's
  // notes.
  bool quiet_standard_error = true;
  // The panel is converted to UTF-8 under a UTF-8 locale; elsewhere the
  // console takes CP437 as it is.
  bool utf8_panel = true;
  // A name's bytes past ASCII reach the disk as text of Windows' ANSI code
  // page, which Wine stores in this machine's locale (UTF-8 under C.UTF-8).
  bool names_in_ansi_code_page = false;
  // A name's bytes past 0x7F are refused ("Path not found"), as DOSBox 0.74
  // does.
  bool refuses_high_bytes_in_names = false;
  // A file named with bytes past 0x7F gets a host name of the runner's own,
  // as FreeDOS's runner gives it, not its bytes.
  bool renames_high_byte_names = false;
  // A character device read as standard input (/dev/zero) ends at once, as
  // FreeDOS 1.2's kernel 2042 reads it; else its bytes come without end.
  bool device_input_ends = false;
  // The drive a DOS runner gives a floppy image: B: beside FreeDOS's boot
  // floppy, else A:.
  std::string floppy_drive = "A:";
  // The ERRORLEVEL the shell leaves when a program cannot be loaded: 8 from
  // FreeCOM, DOSBox's shell keeps the one before (0).
  int errorlevel_when_not_loaded = 0;

  // True when it can do what `what` names.
  bool has(Capability what) const;
  // Why it cannot do what `what` names, or "" when it can.
  const std::string& why_not(Capability what) const;

  // The reason of each capability it lacks, "" for those it has.
  std::string reasons[static_cast<int>(Capability::kCount)];
};

// The machine under test, worked out at the first call from
// $KORVANEX_RUNNER and the runner-to-system pairs of tools/targets.txt. A
// runner the table does not have fails the calling test, and is taken as
// native Linux.
const MachineUnderTest& machine();

// The words of $KORVANEX_RUNNER, split at white space: the emulator and its
// options, none when korvanex runs natively.
std::vector<std::string> runner_command();

// Why the machine under test lacks one of `needs`, the first it lacks, or
// "" when it has them all.
std::string missing(const std::vector<Capability>& needs);

// The one of `linux`, `windows`, `dosbox` and `freedos` in the words of the
// machine under test.
template <typename T>
const T& in_words(const T& linux, const T& windows, const T& dosbox, const T& freedos) {
  switch (machine().words) {
    case Words::kWindows: return windows;
    case Words::kDosBox: return dosbox;
    case Words::kFreeDos: return freedos;
    case Words::kLinux: break;
  }
  return linux;
}
