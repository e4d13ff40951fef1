// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/config.h"

#include <cerrno>

#include "run/disk.h"
#include "run/messages.h"

namespace {

constexpr char kEndOfFile = '\x1A';

constexpr const char* kColorPrompt =
    "Please Enter Color Bulletin Name & Path.\n=>";
constexpr const char* kAsciiPrompt =
    "Please Enter ASCII Bulletin Name & Path.\n=>";

// Takes the next line of `text` (CRs already gone) from `pos`: true when any
// character was left to read, the line itself without its line feed.
bool next_line(std::string_view text, std::size_t& pos, std::string& line) {
  if (pos >= text.size()) return false;
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  line.assign(text.substr(pos, end - pos));
  pos = end + 1;
  return true;
}

// Reads back the file just written by the dialog and closes it.
bool read_back(std::FILE* file, BulletinPaths& paths, std::FILE* out) {
  std::string bytes;
  std::rewind(file);
  const int read_error = read_stream(file, bytes);
  const int close_error = close_stream(file);
  if (read_error != 0) {
    report_error(out, "Error reading", kConfigName, read_error);
    return false;
  }
  if (close_error != 0) {
    report_error(out, "Error writing", kConfigName, close_error);
    return false;
  }
  read_config(bytes, paths);
  return true;
}

// The first-run dialog: creates the file before asking, stores the answers
// and reads them back, so the run uses exactly what was stored.
bool create_by_dialog(std::FILE* in, std::FILE* out, BulletinPaths& paths) {
  std::FILE* file = nullptr;
  if (const int error = create_new_file(kConfigName, file); error != 0) {
    report_error(out, "Error creating", kConfigName, error);
    return false;
  }
  paths = ask_paths(in, out);
  if (const int error = write_stream(file, config_file_bytes(paths));
      error != 0) {
    // The write error is the one reported; closing and removing are best
    // effort. A half-written file would only lead to the configuration
    // error next time; without it the next run simply asks again.
    (void)std::fclose(file);
    (void)std::remove(kConfigName);
    report_error(out, "Error writing", kConfigName, error);
    return false;
  }
  return read_back(file, paths, out);
}

}  // namespace

void read_config(std::string_view bytes, BulletinPaths& paths) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    if (c == kEndOfFile) break;
    if (c != '\r') text.push_back(c);
  }
  std::size_t pos = 0;
  std::string line;
  if (next_line(text, pos, line)) paths.color_name = line;
  if (next_line(text, pos, line)) paths.ascii_name = line;
}

std::string config_file_bytes(const BulletinPaths& paths) {
  return paths.color_name + "\r\n" + paths.ascii_name;
}

std::string read_answer(std::FILE* in) {
  std::string answer;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    answer.push_back(static_cast<char>(c));
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

BulletinPaths ask_paths(std::FILE* in, std::FILE* out) {
  BulletinPaths answers;
  write_console(out, kColorPrompt);
  answers.color_name = read_answer(in);
  write_console(out, kAsciiPrompt);
  answers.ascii_name = read_answer(in);
  return answers;
}

bool obtain_paths(std::FILE* in, std::FILE* out, BulletinPaths& paths) {
  std::string bytes;
  const int error = read_whole_file(kConfigName, bytes);
  if (error == ENOENT) return create_by_dialog(in, out, paths);
  if (error != 0) {
    // The file is there but cannot be read: asking again would overwrite it.
    report_error(out, "Error reading", kConfigName, error);
    return false;
  }
  read_config(bytes, paths);
  return true;
}
