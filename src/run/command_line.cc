// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/command_line.h"

#include <string_view>

namespace {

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
