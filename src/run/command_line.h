// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The command line: the two questions korvanex answers instead of running,
// its version and its usage (messages.h prints the answers). Every other
// argument is ignored.
#pragma once

// What the command line asks korvanex to do.
enum class Request {
  kRun,      // the run itself
  kVersion,  // "--version": print the name and version
  kUsage,    // "--help", and "/?" on Windows: print the usage
};

// What the command line of `argc` words `argv`, the program's name first,
// asks for. The first argument decides, and only when it is one of those
// exact words; any other first argument, and every argument after the
// first, is ignored, so a hook that passes words of its own still runs.
Request request_of(int argc, const char* const argv[]);
