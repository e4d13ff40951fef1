// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What KORVANEX.CFG is: its name, the most a line of it holds, and the two
// bulletins whose paths it gives, in the order a run writes them. The reader
// and the dialog (config.h) and the messages (messages.h) share these.
#pragma once

#include <cstddef>
#include <string>

// The configuration file's bare name: it lives in the current directory.
inline constexpr const char* kConfigName = "KORVANEX.CFG";

// The most bytes a line of KORVANEX.CFG, or an answer to the dialog, may hold
// before its line end: a fact of each system. It keeps what a run reads and
// holds bounded whatever the file or the input is (an endless device, a
// file of megabytes on one line).
#ifdef KORVANEX_DOS
// DOS's own: a DOS path holds at most 79 characters, an 80-byte field with
// its terminator, so every path DOS can open is taken whole, in a segment of
// 64 KiB that holds the whole program.
inline constexpr std::size_t kMaxLineBytes = 79;
#else
// Far above any path a system opens, so every path is taken whole.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;
#endif

// The two bulletins, in the order a run writes them.
enum class Bulletin { kColor, kAscii };

// The two bulletin paths a run writes to; either may be empty.
struct BulletinPaths {
  std::string color_name;
  std::string ascii_name;
};
