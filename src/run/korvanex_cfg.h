// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What KORVANEX.CFG is: its name, the most a line of it holds on each system,
// and the two bulletins whose paths it gives, in the order a run writes them.
// The reader and the dialog (config.h) and the messages (messages.h) share
// these.
#pragma once

#include <cstddef>
#include <string>

// The configuration file's bare name: it lives in the current directory.
inline constexpr const char* kConfigName = "KORVANEX.CFG";

// The most bytes a line of KORVANEX.CFG, or an answer to the dialog, may hold
// before its line end, on each system, not counting the spaces at its end,
// which are no part of the path (LineLength, config.h). The bound keeps what a run reads and
// holds bounded whatever the file or the input is (an endless device, a file
// of megabytes on one line), and the messages of a line too long give it.
//
// On DOS, a path holds at most 79 characters: the 80 of a path field, its
// terminator included. A DOS program has one segment of at most 64 KiB for
// its code, data and stack, which could not hold two lines of 64 KiB.
inline constexpr std::size_t kDosMaxLineBytes = 79;
// Everywhere else, far above any path a system opens, so every path is taken
// whole.
inline constexpr std::size_t kWideMaxLineBytes = std::size_t{64} * 1024;

// The bound of this program. A DOS build defines KORVANEX_DOS (its compiler
// is a Linux one making real-mode code, so no macro of the compiler's own
// tells DOS apart).
#ifdef KORVANEX_DOS
inline constexpr std::size_t kMaxLineBytes = kDosMaxLineBytes;
#else
inline constexpr std::size_t kMaxLineBytes = kWideMaxLineBytes;
#endif

// The two bulletins, in the order a run writes them.
enum class Bulletin { kColor, kAscii };

// The two bulletin paths a run writes to; either may be empty.
struct BulletinPaths {
  std::string color_name;
  std::string ascii_name;
};
