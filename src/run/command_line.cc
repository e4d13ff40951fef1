// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/command_line.h"

#include <string>
#include <string_view>

#include "run/console.h"

namespace {

#if defined(KORVANEX_DOS)
// DOS's own word for help is there too, and the manual is the README.TXT of
// the release, which a sysop reads with TYPE or EDIT.
constexpr std::string_view kUsageLine = "Usage: KORVANEX [/? | --help | --version]\n";
constexpr std::string_view kManual = "The manual: README.TXT, shipped with KORVANEX.EXE\n";
#elif defined(_WIN32)
// Windows' own word for help is there too, and the manual is the README of
// the release.
constexpr std::string_view kUsageLine = "Usage: korvanex [/? | --help | --version]\n";
constexpr std::string_view kManual =
    "The manual: README.md and docs\\windows.md, shipped with korvanex.exe\n";
#else
constexpr std::string_view kUsageLine = "Usage: korvanex [--help | --version]\n";
constexpr std::string_view kManual = "The manual: man korvanex\n";
#endif

constexpr std::string_view kWhatARunDoes =
    "\n"
    "Rewrites the board's two netmail bulletins, colour (ANSI) and ASCII, with\n"
    "the date and time of this run, then shows a credits panel. The bulletins'\n"
    "paths are read from KORVANEX.CFG in the current directory; when there is\n"
    "none, a first run asks for both paths and stores them there. Other\n"
    "arguments are ignored.\n"
    "\n";

// True when `word` asks for the usage.
bool asks_for_usage(std::string_view word) {
#if defined(_WIN32) || defined(KORVANEX_DOS)
  if (word == "/?") return true;
#endif
  return word == "--help";
}

}  // namespace

Request request_of(int argc, const char* const argv[]) {
  if (argc < 2 || argv[1] == nullptr) return Request::kRun;
  const std::string_view first = argv[1];
  if (first == "--version") return Request::kVersion;
  if (asks_for_usage(first)) return Request::kUsage;
  return Request::kRun;
}

void print_version(std::FILE* out) {
  // KORVANEX_VERSION is project(VERSION) of the build.
  write_console(out, "korvanex " KORVANEX_VERSION "\n");
}

void print_usage(std::FILE* out) {
  std::string usage(kUsageLine);
  usage += kWhatARunDoes;
  usage += kManual;
  write_console(out, usage);
}
