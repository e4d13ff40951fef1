// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin's writer: a stamped template cut into lines at its
// break marks.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "bulletins/built_file.h"
#include "bulletins/stamp_field.h"

// The break mark: wherever the template holds it, the file gets a line end.
inline constexpr std::string_view kBreakMark = "*";

// Writes the color bulletin of a stamped template: run(bytes) for each run
// of bytes between break marks, line_end() wherever a mark ends a line that
// holds something, and once more after a last run that no mark ends. Empty
// runs, from adjacent marks or a mark at the start, give no line. A line may
// begin in one of the stamped pieces and end in the next, so whether a line
// is open carries over from one to the other.
template <typename Run, typename LineEnd>
constexpr void write_color_bulletin(const FieldPieces& stamped, Run run,
                                    LineEnd line_end) {
  static_assert(kBreakMark.size() == 1, "the break mark is looked for as a byte");
  bool line_open = false;
  for (const std::string_view text : stamped.pieces()) {
    std::size_t start = 0;
    for (std::size_t mark = text.find(kBreakMark.front());
         mark != std::string_view::npos;
         mark = text.find(kBreakMark.front(), start)) {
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

// write_color_bulletin as a writer for built_file_size and built_file_array.
inline constexpr auto kColorWriter = [](const FieldPieces& stamped, auto run,
                                        auto line_end) {
  write_color_bulletin(stamped, run, line_end);
};

// The size of the color bulletin's built file for `color_template`.
constexpr std::size_t color_built_file_size(std::string_view color_template) {
  return built_file_size(color_template, kColorWriter);
}

// The color bulletin's built file for `color_template`, as an array of its
// N = color_built_file_size(color_template) bytes, for the compiler to fill
// while it builds korvanex.
template <std::size_t N>
constexpr std::array<char, N> color_built_file_array(
    std::string_view color_template) {
  return built_file_array<N>(color_template, kColorWriter);
}
