// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// libFuzzer target for the reader of KORVANEX.CFG: any bytes at all as the
// file, given through the reader's seam and checked against a plain reading
// of the rules, under each system's bound and under small bounds that the
// fuzzer's inputs reach, so that the refusal of a line too long and how far
// the reader reads are checked as closely as the paths. A mismatch stops the
// fuzzer with a crash, the input kept as its witness.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/config.h"

namespace {

// The bounds each input is read under: each system's own, the least a reader
// takes, and a few more small ones that the fuzzer's inputs reach.
constexpr std::size_t kBounds[] = {kWideMaxLineBytes, kDosMaxLineBytes, kLeastMaxLine,
                                   4, 5, 16, 64};

// What reading a file must give.
struct Expected {
  BulletinPaths paths;
  int line_too_long = 0;
  bool utf16 = false;
  std::size_t taken = 0;
};

// The byte-order marks: UTF-8's, and UTF-16's either way round.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

// True when `bytes` start with a UTF-16 byte-order mark.
bool starts_utf16(std::string_view bytes) {
  return bytes.starts_with(kUtf16Marks[0]) || bytes.starts_with(kUtf16Marks[1]);
}

// `path` without the spaces at its end, which a DOS file name cannot hold.
std::string without_trailing_spaces(std::string path) {
  while (!path.empty() && path.back() == ' ') path.pop_back();
  return path;
}

// Stops the run as a crash when `ok` is false.
void require(bool ok) {
  if (!ok) __builtin_trap();
}

// True when `part`, the start of a line as the file holds it, already makes
// the line too long: without one CR at its end and without the spaces at its
// end (a CR among them is no space and ends no run of them), it holds more
// than `bound` bytes; or it holds more than twice the bound and one in all,
// so that a line of endless spaces is refused too. Once a part does, every
// longer one does.
bool makes_too_long(std::string_view part, std::size_t bound) {
  std::size_t counted = part.size();
  if (part.ends_with('\r')) --counted;
  for (std::size_t i = part.size(); i > 0; --i) {
    const char byte = part[i - 1];
    if (byte == ' ') {
      --counted;
    } else if (byte != '\r') {
      break;
    }
  }
  return counted > bound || part.size() > 2 * bound + 1;
}

// How many bytes of the line `raw` (before its LF) the reader takes before it
// knows the line is too long: the shortest start of it that makes it so, or
// 0 when none does and the line is taken whole.
std::size_t known_too_long_at(std::string_view raw, std::size_t bound) {
  if (!makes_too_long(raw, bound)) return 0;
  std::size_t shortest_known = raw.size();
  std::size_t longest_unknown = 0;
  while (shortest_known - longest_unknown > 1) {
    const std::size_t middle = longest_unknown + (shortest_known - longest_unknown) / 2;
    if (makes_too_long(raw.substr(0, middle), bound)) {
      shortest_known = middle;
    } else {
      longest_unknown = middle;
    }
  }
  return shortest_known;
}

// The line `raw` as a path: its bytes with every CR dropped, then the
// spaces at its end.
std::string path_of(std::string_view raw) {
  std::string path;
  for (const char byte : raw) {
    if (byte != '\r') path.push_back(byte);
  }
  return without_trailing_spaces(path);
}

// The reading rules, stated on the whole file. A file that starts with a
// UTF-16 byte-order mark is UTF-16 text, known at the mark's second byte. A
// UTF-8 byte-order mark at the start is no part of the text. The text ends
// at its first 0x1A, which is taken, or at the end of the file. Its first
// two lines, split at LF, are the color path and the ASCII path, each with
// every CR dropped and then the spaces at its end; a line the text does not
// hold is an empty path, and nothing after the second LF is taken. A line
// is too long when it holds more than the bound besides a CR and the spaces
// at its end, or more than twice the bound and one in all: that is known at
// the first byte that makes it so (makes_too_long), and nothing further is
// taken.
Expected expected_reading(std::string_view file, std::size_t bound) {
  Expected expected;
  if (starts_utf16(file)) {
    expected.utf16 = true;
    expected.taken = 2;
    return expected;
  }
  const std::size_t skipped = file.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  const std::string_view bytes = file.substr(skipped);
  const std::size_t eof_mark = bytes.find('\x1A');
  const std::string_view text = bytes.substr(0, eof_mark);
  expected.taken = skipped + (eof_mark == std::string_view::npos ? bytes.size() : eof_mark + 1);
  std::string* const paths[2] = {&expected.paths.color_name, &expected.paths.ascii_name};
  std::size_t start = 0;
  for (int line = 0; line < 2; ++line) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view raw = text.substr(start, end - start);
    if (const std::size_t known = known_too_long_at(raw, bound); known != 0) {
      return {{}, line + 1, false, skipped + start + known};
    }
    *paths[line] = path_of(raw);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
    if (line == 1) expected.taken = skipped + start;
  }
  return expected;
}

// Two paths made of `bytes` with every line end and 0x1A taken out, split in
// the middle: paths the dialog could have stored.
BulletinPaths storable_paths(std::string_view bytes) {
  std::string kept;
  for (const char byte : bytes) {
    if (byte != '\r' && byte != '\n' && byte != '\x1A') kept.push_back(byte);
  }
  const std::size_t half = kept.size() / 2;
  return {kept.substr(0, half), kept.substr(half)};
}

}  // namespace

// One input: read as a file under each bound, and turned into two paths
// stored and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (const std::size_t bound : kBounds) {
    // Any file reads as the rules say, and no further than they need. The
    // paths are the file's only when it is not refused.
    const seam::ConfigRead read = seam::read_config(bytes, bound);
    const Expected expected = expected_reading(bytes, bound);
    require(read.line_too_long == expected.line_too_long);
    require(read.utf16 == expected.utf16);
    require(read.taken == expected.taken);
    if (!expected.utf16 && expected.line_too_long == 0) {
      require(read.paths.color_name == expected.paths.color_name);
      require(read.paths.ascii_name == expected.paths.ascii_name);
    }
  }

  // What the dialog stores reads back as the paths it was given, as DOS
  // names the files: without the spaces at their end, and the first without
  // a UTF-8 byte-order mark at its start. A first path that starts with a
  // UTF-16 mark makes the file UTF-16 text; a path too long for the bound,
  // as its line holds it (the first with the CR of its line end), is refused
  // at its line.
  const BulletinPaths stored = storable_paths(bytes);
  const bool utf16 = starts_utf16(stored.color_name);
  const std::string color = stored.color_name.starts_with(kUtf8Mark)
                                ? stored.color_name.substr(kUtf8Mark.size())
                                : stored.color_name;
  for (const std::size_t bound : kBounds) {
    const seam::ConfigRead back = seam::read_config(config_file_bytes(stored), bound);
    const int too_long = utf16                                       ? 0
                         : makes_too_long(color + '\r', bound)       ? 1
                         : makes_too_long(stored.ascii_name, bound) ? 2
                                                                     : 0;
    require(back.utf16 == utf16);
    require(back.line_too_long == too_long);
    if (!utf16 && too_long == 0) {
      require(back.paths.color_name == without_trailing_spaces(color));
      require(back.paths.ascii_name == without_trailing_spaces(stored.ascii_name));
    }
  }
  return 0;
}
