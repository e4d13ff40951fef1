// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The ASCII bulletin's writer: a stamped template with DOS line ends and a
// closing zero byte.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "bulletins/built_file.h"
#include "bulletins/stamp_field.h"

// The zero byte that terminates a template's text, written at the end of
// the ASCII bulletin.
inline constexpr char kTerminatorByte[] = {'\0'};
inline constexpr std::string_view kTerminator{kTerminatorByte, 1};

// Writes the ASCII bulletin of a stamped template: run(bytes) for each run of
// bytes up to a line feed or the end of a piece, line_end() in place of each
// line feed, and last the zero byte that terminates the template's text.
template <typename Run, typename LineEnd>
constexpr void write_ascii_bulletin(const FieldPieces& stamped, Run run,
                                    LineEnd line_end) {
  for (const std::string_view text : stamped.pieces()) {
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
         lf = text.find('\n', start)) {
      run(text.substr(start, lf - start));
      line_end();
      start = lf + 1;
    }
    run(text.substr(start));
  }
  run(kTerminator);
}

// write_ascii_bulletin as a writer for built_file_size and built_file_array.
inline constexpr auto kAsciiWriter = [](const FieldPieces& stamped, auto run,
                                        auto line_end) {
  write_ascii_bulletin(stamped, run, line_end);
};

// The size of the ASCII bulletin's built file for `ascii_template`.
constexpr std::size_t ascii_built_file_size(std::string_view ascii_template) {
  return built_file_size(ascii_template, kAsciiWriter);
}

// The ASCII bulletin's built file for `ascii_template`, as an array of its
// N = ascii_built_file_size(ascii_template) bytes, for the compiler to fill
// while it builds korvanex.
template <std::size_t N>
constexpr std::array<char, N> ascii_built_file_array(
    std::string_view ascii_template) {
  return built_file_array<N>(ascii_template, kAsciiWriter);
}
