// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The transfer stamp: the date and time of the run as the 24 characters that
// both bulletins show beneath "Last Netmail Transfer Was:".
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

// Number of characters in a stamp and in the stamp field of a template.
inline constexpr std::size_t kStampLength = 24;

// Formats a broken-down time as "Fri Jun 05 09:03:07 2026": English names,
// zero-padded fields, independent of the user's locale. Always 24 characters
// for the years 1000 to 9999.
std::string format_stamp(const std::tm& when);

// Converts a calendar time (64-bit seconds) to the machine's local time and
// formats it as above.
std::string make_stamp(std::time_t bintime);

// `text` stamped, in three pieces read in order: what comes before the stamp
// field, the first 24 characters of `stamp` in place of the field, and what
// follows it. The field is the 24 characters that begin at the first "@" of
// `text`, so the stamped text keeps its length. A text that gets no stamp (no
// "@", too little room behind it, or a stamp shorter than the field, an empty
// one included) is the first piece whole, the others are empty. The pieces point into `text`
// and `stamp`, so the writers read a stamped template without copying it.
struct StampedPieces {
  std::string_view before;
  std::string_view stamp;
  std::string_view after;
};
constexpr StampedPieces stamped_pieces(std::string_view text,
                                       std::string_view stamp) {
  const std::size_t n = text.find('@');
  if (n == std::string_view::npos || stamp.size() < kStampLength ||
      text.size() - n < kStampLength) {
    return {text, {}, {}};
  }
  return {text.substr(0, n), stamp.substr(0, kStampLength),
          text.substr(n + kStampLength)};
}

// The file that `cut` makes of `text` with its stamp field left as it
// stands, for the compiler to work out while it builds korvanex: its size,
// and its bytes as an array of N, where bytes beyond the file stay zero.
// `cut(pieces, run, line_end)` is a writer's cutter, which calls run(bytes)
// for each run of bytes and line_end() for each CR LF it puts in.
template <typename Cut>
constexpr std::size_t cut_file_size(std::string_view text, Cut cut) {
  std::size_t size = 0;
  cut(
      stamped_pieces(text, {}),
      [&size](std::string_view run) { size += run.size(); },
      [&size] { size += 2; });
  return size;
}
template <std::size_t N, typename Cut>
constexpr std::array<char, N> cut_file_array(std::string_view text, Cut cut) {
  std::array<char, N> file{};
  std::size_t at = 0;
  cut(
      stamped_pieces(text, {}),
      [&file, &at](std::string_view run) {
        for (const char c : run) file[at++] = c;
      },
      [&file, &at] {
        file[at++] = '\r';
        file[at++] = '\n';
      });
  return file;
}

// A bulletin file's bytes as pieces written one after the other, so that the
// built-in file goes out stamped without being copied: the file up to its
// stamp field, the stamp, the rest. A file that a writer had to make holds
// its bytes itself, in one piece. It is never copied or moved, so its pieces
// keep pointing into it.
class BulletinFile {
 public:
  explicit BulletinFile(const StampedPieces& pieces)
      : pieces_{pieces.before, pieces.stamp, pieces.after} {}
  explicit BulletinFile(std::string made)
      : made_(std::move(made)), pieces_{made_, {}, {}} {}
  BulletinFile(const BulletinFile&) = delete;
  BulletinFile& operator=(const BulletinFile&) = delete;

  // The pieces, to be written in this order.
  const std::array<std::string_view, 3>& pieces() const { return pieces_; }
  // All the bytes in one string.
  std::string str() const;

 private:
  std::string made_;
  std::array<std::string_view, 3> pieces_;
};
