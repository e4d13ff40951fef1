// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The transfer stamp: the date and time of the run as the 24 characters that
// both bulletins show beneath "Last Netmail Transfer Was:".
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Number of characters in a stamp and in the stamp field of a template.
inline constexpr std::size_t kStampLength = 24;

// Formats a broken-down time as "Fri Jun 05 09:03:07 2026": English names,
// zero-padded fields, independent of the user's locale. Always 24 characters
// for the years 1000 to 9999.
std::string format_stamp(const std::tm& when);

// Converts a calendar time (64-bit seconds) to the machine's local time and
// formats it as above.
std::string make_stamp(std::time_t bintime);

// Writes the first 24 characters of `stamp` over the stamp field, the 24
// characters that begin at the first "@" of `text`. The text keeps its length;
// a text without "@", or with too little room behind it, is left as it is.
void stamp_template(std::string& text, std::string_view stamp);

// `text` as stamp_template() would leave it, in three pieces read in order:
// what comes before the stamp field, the stamp's 24 characters and what
// follows the field. A text that gets no stamp (an empty `stamp` included) is
// the first piece whole, the others are empty. The pieces point into `text`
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
