// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "machine_under_test.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

// Turns $KORVANEX_RUNNER into a record of what the program under test can do, so that tests can
// skip with a reason. The variable is split into words, the file name of the first is looked up in
// a table of runner and system pairs, and the system found, with the runner's options, decides
// which capabilities are marked as lacking. The record is built once, at the first call of
// machine(), and every query reads it from there. A capability counts as present when its reason
// is empty, so no separate flag has to be kept in step.
std::vector<std::string> runner_command() {
  std::vector<std::string> words;
  const char* runner = std::getenv("KORVANEX_RUNNER");
  // A null pointer may not be made into a std::string, so an unset variable becomes empty text and
  // gives no words. Quotes mean nothing to this split: a path with a space in it becomes two
  // words.
  std::istringstream stream(runner == nullptr ? "" : runner);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

namespace {

// The file name of the first word of $KORVANEX_RUNNER, "" when it is unset.
std::string runner_file_name() {
  const std::vector<std::string> runner = runner_command();
  // Only the last path component is kept, so /usr/bin/wine and wine find the same pair in
  // system_of.
  return runner.empty() ? "" : std::filesystem::path(runner.front()).filename().string();
}

// The system of the runner `runner`, by the "runner=system" pairs that CMake
// makes from tools/targets.txt; Linux for no runner. A runner the table
// does not have fails the calling test.
System system_of(const std::string& runner) {
  if (runner.empty()) return System::kLinux;
  const std::string pairs = KORVANEX_RUNNER_SYSTEMS;
  std::size_t at = 0;
  while (at <= pairs.size()) {
    // The last pair has no comma after it, so min turns npos into the length. With
    // "a=dos,b=linux", 13 characters, the pairs are 0 to 5 and 6 to 13; at then becomes 14 and the
    // loop ends.
    const std::size_t end = std::min(pairs.find(',', at), pairs.size());
    const std::string pair = pairs.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.substr(0, equals) == runner) {
      const std::string system = pair.substr(equals + 1);
      if (system == "windows") return System::kWindows;
      if (system == "dos") return System::kDos;
      // Any system word other than windows and dos counts as Linux.
      return System::kLinux;
    }
    at = end + 1;
  }
  // This records a failure without leaving the function, so a value is still returned. As
  // machine() builds its record once, the failure lands on the test that asks first.
  ADD_FAILURE() << "$KORVANEX_RUNNER " << runner << " is no emulator of tools/targets.txt";
  return System::kLinux;
}

// The word after `option` in $KORVANEX_RUNNER, "" when it has none.
std::string runner_option(std::string_view option) {
  const std::vector<std::string> runner = runner_command();
  const auto at = std::find(runner.begin(), runner.end(), option);
  // Option and value must be separate words: "--emulator freedos" is found, "--emulator=freedos"
  // is not. An option that ends the command has no value and gives "".
  return at != runner.end() && at + 1 != runner.end() ? *(at + 1) : "";
}

// True when the DOS runner boots FreeDOS under qemu (its --emulator
// freedos) rather than DOSBox.
bool freedos_runner() { return runner_option("--emulator") == "freedos"; }

// True when FreeDOS's runner boots kernel 2040 and FreeCOM 0.82pl3 (its
// --kernel 2040, or $KORVANEX_FREEDOS_KERNEL=2040) rather than FreeDOS 1.2's
// kernel 2042.
bool freedos_kernel_2040() {
  const std::string option = runner_option("--kernel");
  // The runner's own option wins; the environment is read only when the option is absent.
  if (!option.empty()) return option == "2040";
  const char* kernel = std::getenv("KORVANEX_FREEDOS_KERNEL");
  return kernel != nullptr && std::string_view(kernel) == "2040";
}

// Why Wine cannot run korvanex.exe as user nobody here, or "": Wine refuses
// a prefix its user does not own, so root needs $KORVANEX_NOBODY_WINEPREFIX,
// a prefix owned by nobody.
std::string wine_as_nobody_unavailable() {
  const char* prefix = std::getenv("KORVANEX_NOBODY_WINEPREFIX");
  // An empty variable counts as unset. For a user other than root the reason stays empty.
  if (geteuid() == 0 && (prefix == nullptr || *prefix == '\0')) {
    return "Wine as user nobody needs a prefix nobody owns: set "
           "KORVANEX_NOBODY_WINEPREFIX";
  }
  return "";
}

// The machine of the runner $KORVANEX_RUNNER names, with the reason of
// every capability it lacks.
MachineUnderTest make_machine() {
  MachineUnderTest m;
  m.runner = runner_file_name();
  m.system = system_of(m.runner);
  // A later call for the same capability replaces the earlier reason, and an empty reason leaves
  // the capability present.
  auto lacks = [&m](Capability what, std::string why) {
    m.reasons[static_cast<int>(what)] = std::move(why);
  };
  if (!m.runner.empty()) {
    lacks(Capability::kStraceRows, "strace would trace " + m.runner + ", not korvanex");
  }
  if (m.system != System::kDos) {
    lacks(Capability::kDosPrograms,
          "the program under test is no DOS program: run under a DOS runner");
    lacks(Capability::kBreakAtTheKeyboard, "Ctrl-Break is DOS's: run under a DOS runner");
  }
  if (m.system != System::kWindows) {
    lacks(Capability::kWindowsBatchFiles,
          "a Windows batch file runs under Wine's cmd: run korvanex.exe under wine");
  }
  // The system is tested first, so an --emulator option in another system's runner command has no
  // effect.
  const bool freedos = m.system == System::kDos && freedos_runner();
  if (!freedos) {
    lacks(Capability::kQemuPcMachine,
          "a real floppy controller, serial port, SHARE and ATTRIB are FreeDOS's under qemu: "
          "run under tools/dos_runner.py --emulator freedos");
  }
  // A native Linux run adds nothing here and lacks just the four capabilities marked above: DOS
  // programs, Ctrl-Break, Windows batch files and the qemu PC.
  switch (m.system) {
    case System::kLinux:
      if (!m.runner.empty()) {
        lacks(Capability::kOwnRunningImage,
              "under " + m.runner + " the running image is " + m.runner +
                  "'s: korvanex's own file is not busy, and the run would overwrite it");
      }
      break;
    case System::kWindows:
      m.words = Words::kWindows;
      m.board_path = BoardPath::kDriveZ;
      m.quiet_standard_error = false;
      m.utf8_panel = false;
      m.names_in_ansi_code_page = true;
      // The reason may be "", in which case Wine can be run as nobody and the capability stays.
      lacks(Capability::kOtherUser, wine_as_nobody_unavailable());
      lacks(Capability::kModeBits, "Windows files have no mode bits for korvanex.exe to set");
      lacks(Capability::kFileSizeLimit,
            "a file-size limit would bind Wine's own writes to its prefix too");
      break;
    case System::kDos:
      m.words = freedos ? Words::kFreeDos : Words::kDosBox;
      m.board_path = BoardPath::kDriveC;
      m.utf8_panel = false;
      lacks(Capability::kFifos, "DOS has no named pipes");
      lacks(Capability::kSockets, "DOS has no sockets");
      lacks(Capability::kSymbolicLinks, "DOS has no symbolic links");
      lacks(Capability::kHardLinks, "DOS has no hard links: DOSBox shows two names as two files");
      lacks(Capability::kImmutableFiles, "DOS has no immutable flag");
      lacks(Capability::kClosedStandardHandles, "DOS opens every standard handle: none is closed");
      lacks(Capability::kReaderlessPipes, "DOS has no pipe whose reader has gone");
      lacks(Capability::kPipes, "DOS has no pipes: the runner hands DOS its input as a file");
      lacks(Capability::kDevFull, "DOS has no /dev/full");
      lacks(Capability::kModeBits, "DOS has no umask and no mode bits");
      if (freedos) {
        m.renames_high_byte_names = true;
        // With neither the option nor the variable set, the kernel is not 2040 and this is true.
        m.device_input_ends = !freedos_kernel_2040();
        m.floppy_drive = "B:";
        m.errorlevel_when_not_loaded = 8;
        lacks(Capability::kHostPermissions,
              "FreeDOS writes a FAT disk of its own, which keeps no permissions of this "
              "machine: Dos/FreeDosMachine checks DOS's own read-only attribute");
        lacks(Capability::kFileSizeLimit,
              "FreeDOS on qemu has no file-size limit to give");
      } else {
        m.refuses_high_bytes_in_names = true;
        lacks(Capability::kFileSizeLimit,
              "DOSBox 0.74 takes a write past a file-size limit whole into its own "
              "buffer and drops the failure at the close: DOS sees no full disk");
        lacks(Capability::kBreakAtTheKeyboard,
              "headless DOSBox reads a Ctrl-C at the keyboard as the byte 03h and raises no "
              "Ctrl-Break");
        lacks(Capability::kEveryDosDevice,
              "DOSBox 0.74 has no CLOCK$ and no LPT2 device: it makes a file of either name");
      }
      break;
  }
  return m;
}

}  // namespace

bool MachineUnderTest::has(Capability what) const { return why_not(what).empty(); }

const std::string& MachineUnderTest::why_not(Capability what) const {
  // The enum value is the index, so kCount, the array's size, must not be asked for. The reference
  // lives as long as the machine it came from.
  return reasons[static_cast<int>(what)];
}

const MachineUnderTest& machine() {
  // Changes to the environment after the first call are not seen here, whereas runner_command()
  // reads it anew each time.
  static const MachineUnderTest made = make_machine();
  return made;
}

std::string missing(const std::vector<Capability>& needs) {
  // The order of needs decides which reason a skipped test shows; an empty list lacks nothing.
  for (const Capability what : needs) {
    if (!machine().has(what)) return machine().why_not(what);
  }
  return "";
}
