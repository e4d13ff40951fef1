// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "syscall_trace.h"

#include <map>
#include <regex>
#include <sstream>
#include <utility>

namespace {

// A whole call: "[pid ]name(args) = result[ rest]". The arguments take all
// up to the last ") =", as a string argument may hold ") =" itself.
const std::regex kCall(R"(^(?:(\d+) +)?([a-z0-9_]+)\((.*)\) += (-?\d+|0x[0-9a-fA-F]+|\?)(.*)$)");
// The first half of a call another process's line interrupted.
const std::regex kUnfinished(R"(^(?:(\d+) +)?([a-z0-9_]+)\((.*) <unfinished \.\.\.>$)");
// Its second half: "[pid ]<... name resumed>rest) = result[ rest]".
const std::regex kResumed(
    R"(^(?:(\d+) +)?<\.\.\. ([a-z0-9_]+) resumed>(.*)\) += (-?\d+|0x[0-9a-fA-F]+|\?)(.*)$)");

// The number strace gave as a call's result; -1 for "?" (no result).
long result_of(const std::string& text) {
  if (text == "?") return -1;
  return std::stol(text, nullptr, 0);
}

// The first argument of `args`, up to its comma.
std::string first_argument(const std::string& args) { return args.substr(0, args.find(',')); }

// The first string argument of `args` without its quotes, or nullopt.
std::optional<std::string> first_string(const std::string& args) {
  const std::size_t open = args.find('"');
  if (open == std::string::npos) return std::nullopt;
  const std::size_t close = args.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return args.substr(open + 1, close - open - 1);
}

// True for the calls that open a file by its path and return a descriptor.
bool opens_by_path(const std::string& name) {
  return name == "open" || name == "openat" || name == "creat" || name == "openat2";
}

}  // namespace

std::vector<TracedCall> parse_trace(std::string_view text) {
  std::vector<TracedCall> calls;
  // The unfinished call of each process, by its place in `calls`.
  std::map<std::string, std::size_t> unfinished;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, kCall)) {
      calls.push_back({match[1], match[2], match[3], result_of(match[4]),
                       match[5].str().find("(INJECTED)") != std::string::npos});
    } else if (std::regex_match(line, match, kUnfinished)) {
      unfinished[match[1]] = calls.size();
      calls.push_back({match[1], match[2], match[3], -1, false});
    } else if (std::regex_match(line, match, kResumed)) {
      const auto it = unfinished.find(match[1]);
      if (it == unfinished.end() || calls[it->second].name != match[2].str()) continue;
      TracedCall& call = calls[it->second];
      call.args += match[3];
      call.result = result_of(match[4]);
      call.injected = match[5].str().find("(INJECTED)") != std::string::npos;
      unfinished.erase(it);
    }
  }
  return calls;
}

std::optional<CallPlace> find_file_call(const std::vector<TracedCall>& calls,
                                        std::string_view path, FileCall which) {
  // How many calls of each name each process has made so far.
  std::map<std::pair<std::string, std::string>, int> counts;
  std::optional<std::string> opener;  // the process that opened the file
  std::string descriptor;
  for (const TracedCall& call : calls) {
    const int ordinal = ++counts[{call.pid, call.name}];
    if (!opener) {
      if (opens_by_path(call.name) && call.result >= 0 && first_string(call.args) == path) {
        if (which == FileCall::kOpen) return CallPlace{call.name, ordinal, call.args};
        opener = call.pid;
        descriptor = std::to_string(call.result);
      }
      continue;
    }
    if (call.pid != *opener || first_argument(call.args) != descriptor) continue;
    const char* wanted = which == FileCall::kClose ? "close"
                         : which == FileCall::kRead ? "read"
                                                    : "write";
    if (call.name == wanted) return CallPlace{call.name, ordinal, call.args};
    // Closed before any write: the descriptor's number may name another
    // file from here on.
    if (call.name == "close") return std::nullopt;
  }
  return std::nullopt;
}

std::string call_target(std::string_view name, std::string_view args) {
  const std::string text(args);
  if (opens_by_path(std::string(name))) return first_string(text).value_or(text);
  return first_argument(text);
}

std::string inject_option(const CallPlace& place, std::string_view error) {
  return "--inject=" + place.name + ":error=" + std::string(error) +
         ":when=" + std::to_string(place.ordinal);
}
