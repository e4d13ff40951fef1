// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The configuration file KORVANEX.CFG, which names the two bulletins, and the
// first-run dialog that creates it when it is missing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The configuration file's bare name: it lives in the current directory.
inline constexpr const char* kConfigName = "KORVANEX.CFG";

// The two bulletins, in the order a run writes them.
enum class Bulletin { kColor, kAscii };

// The two bulletin paths a run writes to; either may be empty.
struct BulletinPaths {
  std::string color_name;
  std::string ascii_name;
};

// Reads the bytes of a configuration file as DOS text into `paths`: every CR
// is dropped, 0x1A ends the file, the first line is the color path and the
// second the ASCII path, each without its line end; whatever follows the
// second line is ignored. A line with no characters left to read leaves its
// field as it was.
void read_config(std::string_view bytes, BulletinPaths& paths);

// The bytes the dialog stores: the color path, CR LF, the ASCII path.
std::string config_file_bytes(const BulletinPaths& paths);

// Reads one answer from `in`, of any length, without its line end (LF or
// CR LF). An answer that meets the end of input before any character is empty.
std::string read_answer(std::FILE* in);

// Asks for the two paths: each prompt goes to `out`, each answer comes from
// `in`.
BulletinPaths ask_paths(std::FILE* in, std::FILE* out);

// Fills `paths` from KORVANEX.CFG in the current directory, first creating it
// through the dialog when it does not exist. An existing file is never
// rewritten. On failure prints one line naming KORVANEX.CFG and the system's
// reason to `out` and returns false.
bool obtain_paths(std::FILE* in, std::FILE* out, BulletinPaths& paths);
