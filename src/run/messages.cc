// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/messages.h"

#include <string>

#include "run/console.h"
#include "run/disk.h"
#include "run/system_reason.h"

namespace {

// The dialog's two questions, each with the mark the answer follows.
constexpr std::string_view kColorPrompt =
    "Please Enter Color Bulletin Name & Path.\n=>";
constexpr std::string_view kAsciiPrompt =
    "Please Enter ASCII Bulletin Name & Path.\n=>";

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

// What a run does, between the usage line and where the manual is.
constexpr std::string_view kWhatARunDoes =
    "\n"
    "Rewrites the board's two netmail bulletins, colour (ANSI) and ASCII, with\n"
    "the date and time of this run, then shows a credits panel. The bulletins'\n"
    "paths are read from KORVANEX.CFG in the current directory; when there is\n"
    "none, a first run asks for both paths and stores them there. Other\n"
    "arguments are ignored.\n"
    "\n";

// The bulletin as the messages name it.
std::string_view bulletin_name(Bulletin which) {
  return which == Bulletin::kColor ? "color" : "ASCII";
}

// The verb of a failure report: what was being done when it failed.
std::string_view verb(Action action) {
  switch (action) {
    case Action::kOpening:
      return "opening";
    case Action::kReading:
      return "reading";
    case Action::kCreating:
      return "creating";
    case Action::kWriting:
      return "writing";
  }
  return "using";
}

// A failure report's line, "Error <verb> <subject>: <reason>", with its line
// end.
std::string report_line(Action action, std::string_view subject,
                        std::string_view reason) {
  std::string line = "Error ";
  line += verb(action);
  line += ' ';
  line += subject;
  line += ": ";
  line += reason;
  line += '\n';
  return line;
}

// The configuration error for the bulletin `which` at `path`, refused for
// `reason`: an empty path, or one holding a NUL byte, is named as such
// instead.
void config_error(std::FILE* out, Bulletin which, std::string_view path,
                  std::string_view reason) {
  std::string subject = "the ";
  subject += bulletin_name(which);
  subject += " bulletin";
  switch (path_fault(path)) {
    case PathFault::kEmpty:
      reason = "its path in KORVANEX.CFG is empty";
      break;
    case PathFault::kHoldsNul:
      reason = "its path in KORVANEX.CFG holds a NUL byte";
      break;
    case PathFault::kNone:
      subject += ' ';
      subject += path;
      break;
  }
  write_console(out, report_line(Action::kOpening, subject, reason));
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
    case Refusal::kDevice:
      return "a device, not a file";
    case Refusal::kPhantomDrive:
      return "a phantom drive: DOS would stop and ask for a disk";
    case Refusal::kForbiddenName:
      return "a name DOS does not allow";
    case Refusal::kProgramItself:
      return "it is the running program itself";
  }
  return "";
}

}  // namespace

void print_prompt(std::FILE* out, Bulletin which) {
  write_console(out, which == Bulletin::kColor ? kColorPrompt : kAsciiPrompt);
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

void report_open_failure(std::FILE* out, Bulletin which,
                         std::string_view path, int error) {
  config_error(out, which, path, system_reason(error));
}

void report_refusal(std::FILE* out, Bulletin which, std::string_view path,
                    Refusal refusal) {
  config_error(out, which, path, refusal_reason(refusal));
}

void report_long_line(std::FILE* out, int line) {
  write_console(out, report_line(Action::kReading, kConfigName,
                                 "line " + std::to_string(line) +
                                     " is longer than " +
                                     std::to_string(kMaxLineBytes) + " bytes"));
}

void report_utf16_config(std::FILE* out) {
  write_console(out,
                report_line(Action::kReading, kConfigName,
                            "the file is UTF-16 text; save it as plain text"));
}

void report_long_answer(std::FILE* out, Bulletin which) {
  write_console(out, report_line(Action::kReading, "standard input",
                                 "the " + std::string(bulletin_name(which)) +
                                     " bulletin's path is longer than " +
                                     std::to_string(kMaxLineBytes) + " bytes"));
}

void report_error(std::FILE* out, Action action, std::string_view path,
                  int error) {
  write_console(out, report_line(action, path, system_reason(error)));
}

void report_out_of_memory(std::FILE* out) { write_console(out, "Error: out of memory\n"); }

void report_internal_fault(std::FILE* out) {
  write_console(out, "Error: an internal fault ended the run\n");
}
