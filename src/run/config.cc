// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/config.h"

#include <algorithm>
#include <cerrno>

#include "run/disk.h"
#include "run/messages.h"

namespace {

constexpr char kEndOfFile = '\x1A';

// The byte-order marks a Windows editor may put at the start of the file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
static_assert(kUtf8Mark.size() == kLeastMaxLine);

// `line` as DOS names the file: without the spaces at its end, which a DOS
// or Windows file name cannot hold, so opening "NEWS.ANS " opens NEWS.ANS.
std::string dos_file_name(std::string_view line) {
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// Feeds what is left of `file` to `reader`; returns the read error.
int read_config_stream(std::FILE* file, ConfigReader& reader) {
  return read_stream(file, [&reader](std::string_view bytes) {
    return std::ranges::all_of(bytes, [&reader](char byte) { return reader.take(byte); });
  });
}

// Takes the paths from a reader that has read the whole file, or reports why
// it cannot: the file's read error, UTF-16 text, or a line that is too long.
bool take_paths(const ConfigReader& reader, int read_error,
                BulletinPaths& paths, std::FILE* out) {
  if (read_error != 0) {
    report_error(out, Action::kReading, kConfigName, read_error);
    return false;
  }
  if (reader.utf16()) {
    report_utf16_config(out);
    return false;
  }
  if (reader.line_too_long() != 0) {
    report_long_line(out, reader.line_too_long());
    return false;
  }
  paths = reader.paths();
  return true;
}

// Reads back the file just written by the dialog, takes its identity into
// `config` and closes it. A move back to its start that the system refuses
// is a failed read. A file whose close fails is removed: the system may not
// hold what was written (NFS reports a lost write or a quota only there),
// and the next run asks again.
bool read_back(std::FILE* file, BulletinPaths& paths, FileIdentity& config,
               std::FILE* out) {
  config = stream_identity(file);
  ConfigReader reader;
  int read_error = rewind_stream(file);
  if (read_error == 0) read_error = read_config_stream(file, reader);
  if (const int close_error = close_stream(file);
      read_error == 0 && close_error != 0) {
    // Best effort: the failed close is the failure reported.
    (void)remove_file(kConfigName);
    report_error(out, Action::kWriting, kConfigName, close_error);
    return false;
  }
  return take_paths(reader, read_error, paths, out);
}

// Closes and removes the KORVANEX.CFG the dialog has just created, after a
// failure that stored nothing usable in it: the next run simply asks again.
void give_up_new_file(std::FILE* file) {
  // Best effort: the failure that led here is the one reported.
  (void)close_stream(file);
  (void)remove_file(kConfigName);
}

// The first-run dialog: creates the file before asking, stores the answers
// and reads them back into `paths`, so the run uses exactly what was stored
// and nothing of the answers that the file does not give back; `config`
// receives the new file's identity.
bool create_by_dialog(std::FILE* in, std::FILE* out, BulletinPaths& paths,
                      FileIdentity& config) {
  std::FILE* file = nullptr;
  if (const int error = create_new_file(kConfigName, file); error != 0) {
    report_error(out, Action::kCreating, kConfigName, error);
    return false;
  }
  BulletinPaths answers;
  Bulletin too_long = Bulletin::kColor;
  if (!ask_paths(in, out, answers, too_long)) {
    give_up_new_file(file);
    report_long_answer(out, too_long);
    return false;
  }
  if (const int error = write_stream(file, config_file_bytes(answers));
      error != 0) {
    // A half-written file would only lead to the configuration error next
    // time.
    give_up_new_file(file);
    report_error(out, Action::kWriting, kConfigName, error);
    return false;
  }
  return read_back(file, paths, config, out);
}

}  // namespace

bool ConfigReader::take(char byte) {
  ++taken_;
  if (byte == kEndOfFile) return false;
  if (byte == '\n') {
    length_.restart();
    return ++line_ < 2;
  }
  if (length_.add(byte)) {
    line_too_long_ = static_cast<int>(line_) + 1;
    return false;
  }
  if (byte == '\r') return true;
  text_[line_].push_back(byte);
  // While the first line holds every byte of the file as it came, these
  // may be a byte-order mark.
  if (text_[0].size() == taken_) {
    if (text_[0] == kUtf16LeMark || text_[0] == kUtf16BeMark) {
      utf16_ = true;
      return false;
    }
    if (text_[0] == kUtf8Mark) {
      text_[0].clear();
      length_.restart();
    }
  }
  return true;
}

BulletinPaths ConfigReader::paths() const {
  return {dos_file_name(text_[0]), dos_file_name(text_[1])};
}

seam::ConfigRead seam::read_config(std::string_view file, std::size_t max_line) {
  ConfigReader reader(max_line);
  ConfigRead read;
  for (const char byte : file) {
    ++read.taken;
    if (!reader.take(byte)) break;
  }
  read.paths = reader.paths();
  read.line_too_long = reader.line_too_long();
  read.utf16 = reader.utf16();
  return read;
}

std::string config_file_bytes(const BulletinPaths& paths) {
  return paths.color_name + "\r\n" + paths.ascii_name;
}

bool read_answer(std::FILE* in, std::string& answer, std::size_t max_line) {
  answer.clear();
  LineLength length(max_line);
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    if (length.add(static_cast<char>(c))) return false;
    answer.push_back(static_cast<char>(c));
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

bool ask_paths(std::FILE* in, std::FILE* out, BulletinPaths& answers,
               Bulletin& too_long) {
  print_prompt(out, Bulletin::kColor);
  if (!read_answer(in, answers.color_name)) {
    too_long = Bulletin::kColor;
    return false;
  }
  print_prompt(out, Bulletin::kAscii);
  if (!read_answer(in, answers.ascii_name)) {
    too_long = Bulletin::kAscii;
    return false;
  }
  return true;
}

bool obtain_paths(std::FILE* in, std::FILE* out, BulletinPaths& paths,
                  FileIdentity& config) {
  paths = BulletinPaths{};
  config = FileIdentity{};
  std::FILE* file = nullptr;
  const int error = open_for_reading(kConfigName, file);
  if (error == ENOENT) return create_by_dialog(in, out, paths, config);
  if (error != 0) {
    // The file is there but cannot be read: asking again would overwrite it.
    report_error(out, Action::kReading, kConfigName, error);
    return false;
  }
  config = stream_identity(file);
  ConfigReader reader;
  const int read_error = read_config_stream(file, reader);
  // Closing a file only read loses nothing.
  (void)close_stream(file);
  return take_paths(reader, read_error, paths, out);
}
