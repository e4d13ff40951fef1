// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What korvanex prints, as the tests expect it: every text written out here
// once, on its own, never taken from the program's messages. The test
// programs define KORVANEX_VERSION, the version of the build.
#pragma once

#include <string>

#include "texts/texts.h"

// The first-run dialog's two questions, and both as a first run asks them.
inline const std::string kColorPrompt = "Please Enter Color Bulletin Name & Path.\n=>";
inline const std::string kAsciiPrompt = "Please Enter ASCII Bulletin Name & Path.\n=>";
inline const std::string kPrompts = kColorPrompt + kAsciiPrompt;

// What korvanex answers to --version: its name and the build's version.
inline const std::string kVersionAnswer = std::string("korvanex ") + KORVANEX_VERSION + "\n";

// What korvanex answers to --help: the Linux program names its manual page;
// the Windows one, `windows`, the README of its release, and takes /? too,
// as the DOS one, `dos`, does, whose manual is its README.TXT.
inline std::string usage_answer(bool windows, bool dos = false) {
  const std::string what_a_run_does =
      "\n"
      "Rewrites the board's two netmail bulletins, colour (ANSI) and ASCII, with\n"
      "the date and time of this run, then shows a credits panel. The bulletins'\n"
      "paths are read from KORVANEX.CFG in the current directory; when there is\n"
      "none, a first run asks for both paths and stores them there. Other\n"
      "arguments are ignored.\n"
      "\n";
  if (dos) {
    return "Usage: KORVANEX [/? | --help | --version]\n" + what_a_run_does +
           "The manual: README.TXT, shipped with KORVANEX.EXE\n";
  }
  if (windows) {
    return "Usage: korvanex [/? | --help | --version]\n" + what_a_run_does +
           "The manual: README.md and docs\\windows.md, shipped with korvanex.exe\n";
  }
  return "Usage: korvanex [--help | --version]\n" + what_a_run_does +
         "The manual: man korvanex\n";
}

// The messages of a line of KORVANEX.CFG or an answer longer than a run
// reads.
inline const std::string kLine1TooLong =
    "Error reading KORVANEX.CFG: line 1 is longer than 65536 bytes\n";
inline const std::string kLine2TooLong =
    "Error reading KORVANEX.CFG: line 2 is longer than 65536 bytes\n";
inline const std::string kColorAnswerTooLong =
    "Error reading standard input: the color bulletin's path is longer than 65536 bytes\n";
inline const std::string kAsciiAnswerTooLong =
    "Error reading standard input: the ASCII bulletin's path is longer than 65536 bytes\n";
// The same on DOS, whose bound is 79 bytes, the most a DOS path holds.
inline const std::string kDosLine1TooLong =
    "Error reading KORVANEX.CFG: line 1 is longer than 79 bytes\n";
inline const std::string kDosLine2TooLong =
    "Error reading KORVANEX.CFG: line 2 is longer than 79 bytes\n";
inline const std::string kDosColorAnswerTooLong =
    "Error reading standard input: the color bulletin's path is longer than 79 bytes\n";
inline const std::string kDosAsciiAnswerTooLong =
    "Error reading standard input: the ASCII bulletin's path is longer than 79 bytes\n";

// What a run says of a KORVANEX.CFG saved as UTF-16 text.
inline const std::string kUtf16Text =
    "Error reading KORVANEX.CFG: the file is UTF-16 text; save it as plain text\n";

// The two lines that end every configuration error, byte for byte.
inline const std::string kCfgError =
    "Error In KORVANEX.CFG.\n"
    "\nDelete KORVANEX.CFG and KORVANEX will make a new CFG file for you.\n";

// The configuration error for the bulletin `which` ("color" or "ASCII") at
// `path`, which the system refused for `reason`.
inline std::string open_error(const std::string& which, const std::string& path,
                              const std::string& reason) {
  return "Error opening the " + which + " bulletin " + path + ": " + reason + "\n" +
         kCfgError;
}
// The configuration error for a bulletin whose path is empty.
inline std::string empty_path_error(const std::string& which) {
  return "Error opening the " + which + " bulletin: its path in KORVANEX.CFG is empty\n" +
         kCfgError;
}
// The configuration error for a bulletin whose path holds a NUL byte.
inline std::string nul_path_error(const std::string& which) {
  return "Error opening the " + which +
         " bulletin: its path in KORVANEX.CFG holds a NUL byte\n" + kCfgError;
}
// The configuration error for a bulletin whose path names a FIFO.
inline std::string named_pipe_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "a named pipe, not a file");
}
// The configuration error for a bulletin whose path names a socket.
inline std::string socket_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "a socket, not a file");
}
// The configuration error for a bulletin whose path names KORVANEX.CFG.
inline std::string config_itself_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "it is KORVANEX.CFG itself");
}
// The configuration error for a bulletin whose path names the running
// program's own file (DOS, which would let it be overwritten).
inline std::string program_itself_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "it is the running program itself");
}
// The configuration error for a bulletin whose path names a device other
// than the null device and the console (DOS and Windows: AUX, COM1, PRN).
inline std::string device_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "a device, not a file");
}
// The configuration error for a bulletin on a DOS phantom drive.
inline std::string phantom_drive_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "a phantom drive: DOS would stop and ask for a disk");
}
// The configuration error for a bulletin whose name DOS does not allow.
inline std::string forbidden_name_error(const std::string& which, const std::string& path) {
  return open_error(which, path, "a name DOS does not allow");
}
// The report of a file korvanex failed `doing` ("reading", "creating",
// "writing", "opening") at `path` (KORVANEX.CFG, a bulletin, /dev/null),
// for the system's `reason`.
inline std::string file_error(const std::string& doing, const std::string& path,
                              const std::string& reason) {
  return "Error " + doing + " " + path + ": " + reason + "\n";
}
// What the DOS runtime says when the heap cannot give what is asked of it.
inline const std::string kOutOfMemory = "Error: out of memory\n";
// What the DOS runtime says of a fault of the program's own that ends it.
inline const std::string kInternalFault = "Error: an internal fault ended the run\n";
// What a run that wrote both bulletins prints after any dialog.
inline const std::string kSuccessOutput(CREDITS_PANEL);
