// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The command line: the two questions korvanex answers instead of running,
// its version and its usage. Every other argument is ignored.
#pragma once

#include <cstdio>

// What the command line asks korvanex to do.
enum class Request {
  kRun,      // the run itself
  kVersion,  // "--version": print the name and version
  kUsage,    // "--help", and "/?" on Windows and DOS: print the usage
};

// What the command line of `argc` words `argv`, the program's name first,
// asks for. The first argument decides, and only when it is one of those
// exact words; any other first argument, and every argument after the
// first, is ignored, so a hook that passes words of its own still runs.
Request request_of(int argc, const char* const argv[]);

// Prints the name and version as one line, "korvanex 1.0.0".
void print_version(std::FILE* out);

// Prints a few lines of usage: what a run does, that KORVANEX.CFG is read
// from the current directory and a first run asks for it, and where the
// manual is: the manual page on Linux, the README on Windows and DOS.
void print_usage(std::FILE* out);
