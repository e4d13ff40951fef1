// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/messages.h"

#include <cstring>
#include <string>

#include "run/console.h"

namespace {

// The bulletin as the messages name it.
std::string_view bulletin_name(Bulletin which) {
  return which == Bulletin::kColor ? "color" : "ASCII";
}

// Ends a message's line with " <path>: <the system's reason>".
void append_path_and_reason(std::string& line, std::string_view path,
                            int error) {
  line += ' ';
  line += path;
  line += ": ";
  line += std::strerror(error);
}

}  // namespace

void cfg_error(std::FILE* out, Bulletin which, std::string_view path,
               int error) {
  std::string line = "Error opening the ";
  line += bulletin_name(which);
  line += " bulletin";
  if (path.empty()) {
    line += ": its path in KORVANEX.CFG is empty";
  } else if (path.find('\0') != std::string_view::npos) {
    line += ": its path in KORVANEX.CFG holds a NUL byte";
  } else {
    append_path_and_reason(line, path, error);
  }
  line += '\n';
  write_console(out, line);
  write_console(out, "Error In KORVANEX.CFG.\n");
  write_console(
      out,
      "\nDelete KORVANEX.CFG and KORVANEX will make a new CFG file for you.\n");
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
  append_path_and_reason(line, path, error);
  line += '\n';
  write_console(out, line);
}
