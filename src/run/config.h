// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The configuration file KORVANEX.CFG, which names the two bulletins, and the
// first-run dialog that creates it when it is missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "run/file_identity.h"
#include "run/korvanex_cfg.h"

// Counts the bytes of one line, as they come, against the bound. A CR just
// before the line's end (its LF, a 0x1A or the end of the file) belongs to
// the line end and is not counted: one byte past the bound may be such a CR,
// and only the byte after it tells. Nor are the spaces at the end of the
// line, which no DOS or Windows file name holds and the reader drops: they
// count only once a byte other than a space or a CR follows them. So that a
// line of endless spaces is not read without end, a line holding more of
// them than the bound again is too long all the same.
class LineLength {
 public:
  explicit LineLength(std::size_t max_bytes) : max_bytes_(max_bytes) {}
  // Counts `byte`, which is not the line feed; true once the line is known to
  // hold more than the bound.
  bool add(char byte) {
    ++bytes_;
    if (byte == ' ') {
      ++spaces_;
    } else if (byte != '\r') {
      spaces_ = 0;
    }
    const std::size_t counted = bytes_ - spaces_;
    return counted > max_bytes_ + 1 || (counted == max_bytes_ + 1 && byte != '\r') ||
           bytes_ > 2 * max_bytes_ + 1;
  }
  // Starts the next line.
  void restart() { bytes_ = spaces_ = 0; }

 private:
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
  std::size_t spaces_ = 0;  // the spaces at the end of what came so far
};

// The least line bound the reader takes: the length of a UTF-8 byte-order
// mark, the longest mark there is. The mark belongs to no line, and under
// such a bound its bytes cannot make a line too long before they are known
// to be one.
inline constexpr std::size_t kLeastMaxLine = 3;
static_assert(kMaxLineBytes >= kLeastMaxLine);

// Reads the bytes of a configuration file as DOS text, as the file gives
// them, and wants none beyond what the run uses. Every CR is dropped, 0x1A
// ends the file, the first line is the color path and the second the ASCII
// path, each without its line end; reading stops at the end of the second
// line. Each path is the file name DOS would open: spaces at the end of its
// line are not part of it. A UTF-8 byte-order mark at the start of the file
// is not part of any line; a UTF-16 one ends the reading, as such a file
// holds no path a run could take. A line longer than the bound ends the
// reading too, and then the run takes no path at all: a path cut short would
// name another file.
class ConfigReader {
 public:
  // A reader under the bound `max_line`, at least kLeastMaxLine.
  explicit ConfigReader(std::size_t max_line = kMaxLineBytes) : length_(max_line) {}
  // Takes the file's next byte; false once no more are wanted: the second
  // line has ended, 0x1A has ended the file, a line is too long or the file
  // is UTF-16 text. After false it is given no more.
  bool take(char byte);
  // 1 or 2 when that line was longer than the bound, else 0.
  int line_too_long() const { return line_too_long_; }
  // True when the file starts with a UTF-16 byte-order mark.
  bool utf16() const { return utf16_; }
  // The two paths read, each empty when the file holds no such line. They
  // are the file's only when no line was too long and it is not UTF-16.
  BulletinPaths paths() const;

 private:
  LineLength length_;
  std::size_t taken_ = 0;  // bytes of the file taken so far
  std::size_t line_ = 0;   // 0 the color line, 1 the ASCII line
  int line_too_long_ = 0;
  bool utf16_ = false;
  std::array<std::string, 2> text_;  // each line as read, CRs dropped
};

// The tests' and the fuzzer's way into ConfigReader, which no run takes.
namespace seam {

// What a ConfigReader made of a whole file, and how far it read it.
struct ConfigRead {
  BulletinPaths paths;    // as ConfigReader::paths gives them
  int line_too_long = 0;  // 1 or 2 for a line longer than the bound, else 0
  bool utf16 = false;     // the file starts with a UTF-16 byte-order mark
  std::size_t taken = 0;  // how many bytes, from the first, it was given
};

// Gives `file`, a whole configuration file, to a ConfigReader under the
// bound `max_line` one byte at a time, until it wants no more or the file
// ends, and says what it made of them and how many bytes it took.
ConfigRead read_config(std::string_view file,
                       std::size_t max_line = kMaxLineBytes);

}  // namespace seam

// The bytes the dialog stores: the color path, CR LF, the ASCII path.
std::string config_file_bytes(const BulletinPaths& paths);

// Reads one answer from `in` into `answer`, without its line end (LF or
// CR LF). An answer that meets the end of input before any character is
// empty. False when the answer holds more than `max_line` bytes; the rest of
// its line is then left unread.
bool read_answer(std::FILE* in, std::string& answer,
                 std::size_t max_line = kMaxLineBytes);

// Asks for the two paths: each prompt goes to `out`, each answer comes from
// `in` into `answers`. False when an answer is too long: `too_long` then
// names its bulletin, and no question follows it.
bool ask_paths(std::FILE* in, std::FILE* out, BulletinPaths& answers,
               Bulletin& too_long);

// Fills `paths` from KORVANEX.CFG in the current directory, first creating it
// through the dialog when it does not exist: the paths are always the ones
// the file gives back, on a first run as on every later one. An existing
// file is never rewritten. `config` receives the identity of the file the
// paths were read from, so that no bulletin is written over it. On failure
// prints one line naming KORVANEX.CFG, or the answer that was too long, and
// the reason to `out` and returns false.
bool obtain_paths(std::FILE* in, std::FILE* out, BulletinPaths& paths,
                  FileIdentity& config);
