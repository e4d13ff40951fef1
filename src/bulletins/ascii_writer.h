// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The ASCII bulletin: the plain CP437 skyline, stamped, with DOS line ends.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "bulletins/stamp.h"

// Goes through a stamped template line by line: run(bytes) for each run of
// bytes up to a line feed or the end of a piece, line_end() for each line
// feed.
template <typename Run, typename LineEnd>
constexpr void cut_at_line_feeds(const StampedPieces& stamped, Run run,
                                 LineEnd line_end) {
  for (const std::string_view text :
       {stamped.before, stamped.stamp, stamped.after}) {
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
         lf = text.find('\n', start)) {
      run(text.substr(start, lf - start));
      line_end();
      start = lf + 1;
    }
    run(text.substr(start));
  }
}

// Stamps `bulletin_asc` with `stamp` and returns the file's bytes: every line
// feed written as CR LF and one zero byte, the text's terminator, at the end.
std::string ascii_bulletin(std::string_view bulletin_asc,
                           std::string_view stamp);

// cut_at_line_feeds as a cutter for cut_file_size and cut_file_array.
inline constexpr auto kCutAtLineFeeds = [](const StampedPieces& stamped,
                                           auto run, auto line_end) {
  cut_at_line_feeds(stamped, run, line_end);
};

// The size of ascii_bulletin(bulletin_asc, ""), the file with the template's
// stamp field left as it stands: the cut text and its terminator.
constexpr std::size_t ascii_file_size(std::string_view bulletin_asc) {
  return cut_file_size(bulletin_asc, kCutAtLineFeeds) + 1;
}

// ascii_bulletin(bulletin_asc, "") as an array of its
// N = ascii_file_size(bulletin_asc) bytes, for the compiler to fill while it
// builds korvanex. The last byte, the terminator, stays the zero it starts as.
template <std::size_t N>
constexpr std::array<char, N> ascii_file_array(std::string_view bulletin_asc) {
  return cut_file_array<N>(bulletin_asc, kCutAtLineFeeds);
}

// ascii_bulletin(BULLETIN_ASC, stamp), the built-in template's file:
// BULLETIN_ASC_FILE, made when korvanex was built, with the stamp in place of
// its field, so a run neither converts the template nor copies the file.
BulletinFile built_in_ascii_bulletin(std::string_view stamp);
