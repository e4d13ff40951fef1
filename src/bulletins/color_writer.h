// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin: the ANSI skyline, stamped, cut into lines at its break
// marks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "bulletins/stamp.h"

// The break mark: wherever the template holds it, the file gets a line end.
inline constexpr std::string_view tokensep = "*";

// Goes through a stamped template cut at its break marks: run(bytes) for each
// run of bytes between marks, line_end() wherever a mark ends a line that
// holds something, and once more after a last run that no mark ends. A line
// may begin in one of the stamped pieces and end in the next, so whether a
// line is open carries over from one to the other.
template <typename Run, typename LineEnd>
constexpr void cut_at_marks(const StampedPieces& stamped, Run run,
                            LineEnd line_end) {
  static_assert(tokensep.size() == 1, "the break mark is looked for as a byte");
  bool line_open = false;
  for (const std::string_view text :
       {stamped.before, stamped.stamp, stamped.after}) {
    std::size_t start = 0;
    for (std::size_t mark = text.find(tokensep.front());
         mark != std::string_view::npos;
         mark = text.find(tokensep.front(), start)) {
      if (mark > start) {
        run(text.substr(start, mark - start));
        line_open = true;
      }
      if (line_open) {
        line_end();
        line_open = false;
      }
      start = mark + 1;
    }
    if (start < text.size()) {
      run(text.substr(start));
      line_open = true;
    }
  }
  if (line_open) line_end();
}

// Stamps `bulletin` with `stamp` and returns the file's bytes: each non-empty
// piece between break marks followed by CR LF, nothing else.
std::string color_bulletin(std::string_view bulletin, std::string_view stamp);

// cut_at_marks as a cutter for cut_file_size and cut_file_array.
inline constexpr auto kCutAtMarks = [](const StampedPieces& stamped, auto run,
                                       auto line_end) {
  cut_at_marks(stamped, run, line_end);
};

// The size of color_bulletin(bulletin, ""), the file with the template's stamp
// field left as it stands.
constexpr std::size_t color_file_size(std::string_view bulletin) {
  return cut_file_size(bulletin, kCutAtMarks);
}

// color_bulletin(bulletin, "") as an array of its N = color_file_size(bulletin)
// bytes, for the compiler to fill while it builds korvanex.
template <std::size_t N>
constexpr std::array<char, N> color_file_array(std::string_view bulletin) {
  return cut_file_array<N>(bulletin, kCutAtMarks);
}

// color_bulletin(BULLETIN, stamp), the built-in template's file: BULLETIN_FILE,
// cut when korvanex was built, with the stamp in place of its field, so a run
// neither cuts the template nor copies the file.
BulletinFile built_in_color_bulletin(std::string_view stamp);
