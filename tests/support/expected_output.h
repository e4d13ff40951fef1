// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What korvanex prints, as the end-to-end tests expect it.
#pragma once

#include <string>

#include "texts/texts.h"

inline const std::string kColorPrompt = "Please Enter Color Bulletin Name & Path.\n=>";
inline const std::string kAsciiPrompt = "Please Enter ASCII Bulletin Name & Path.\n=>";
inline const std::string kPrompts = kColorPrompt + kAsciiPrompt;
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
// What a run that wrote both bulletins prints after any dialog.
inline const std::string kSuccessOutput(CREDITS_PANEL);
