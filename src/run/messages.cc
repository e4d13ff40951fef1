// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/messages.h"

#include <cstring>
#include <string>

#include "run/console.h"
#include "run/disk.h"

namespace {

// The bulletin as the messages name it.
std::string_view bulletin_name(Bulletin which) {
  return which == Bulletin::kColor ? "color" : "ASCII";
}

// Ends a message's line with " <path>: <reason>".
void append_path_and_reason(std::string& line, std::string_view path,
                            std::string_view reason) {
  line += ' ';
  line += path;
  line += ": ";
  line += reason;
}

// The configuration error for the bulletin `which` at `path`, refused for
// `reason`: an empty path, or one holding a NUL byte, is named as such
// instead.
void config_error(std::FILE* out, Bulletin which, std::string_view path,
                  std::string_view reason) {
  std::string line = "Error opening the ";
  line += bulletin_name(which);
  line += " bulletin";
  switch (path_fault(path)) {
    case PathFault::kEmpty:
      line += ": its path in KORVANEX.CFG is empty";
      break;
    case PathFault::kHoldsNul:
      line += ": its path in KORVANEX.CFG holds a NUL byte";
      break;
    case PathFault::kNone:
      append_path_and_reason(line, path, reason);
      break;
  }
  line += '\n';
  write_console(out, line);
  write_console(out, "Error In KORVANEX.CFG.\n");
  write_console(
      out,
      "\nDelete KORVANEX.CFG and KORVANEX will make a new CFG file for you.\n");
}

// The reason a bulletin path is refused for, in the words of the message.
std::string_view refusal_reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNamedPipe:
      return "a named pipe, not a file";
    case Refusal::kSocket:
      return "a socket, not a file";
    case Refusal::kConfigItself:
      return "it is KORVANEX.CFG itself";
  }
  return "";
}

}  // namespace

void report_open_failure(std::FILE* out, Bulletin which,
                         std::string_view path, int error) {
  config_error(out, which, path, std::strerror(error));
}

void report_refusal(std::FILE* out, Bulletin which, std::string_view path,
                    Refusal refusal) {
  config_error(out, which, path, refusal_reason(refusal));
}

void report_long_line(std::FILE* out, int line) {
  write_console(out, std::string("Error reading ") + kConfigName + ": line " +
                         std::to_string(line) + " is longer than " +
                         std::to_string(kMaxLineBytes) + " bytes\n");
}

void report_utf16_config(std::FILE* out) {
  write_console(out, std::string("Error reading ") + kConfigName +
                         ": the file is UTF-16 text; save it as plain text\n");
}

void report_long_answer(std::FILE* out, Bulletin which) {
  write_console(out, std::string("Error reading standard input: the ") +
                         std::string(bulletin_name(which)) +
                         " bulletin's path is longer than " +
                         std::to_string(kMaxLineBytes) + " bytes\n");
}

void report_error(std::FILE* out, std::string_view what, std::string_view path,
                  int error) {
  std::string line(what);
  append_path_and_reason(line, path, std::strerror(error));
  line += '\n';
  write_console(out, line);
}
