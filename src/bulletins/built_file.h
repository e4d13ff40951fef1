// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A bulletin's built file: what a writer makes of a template with its stamp
// field left as it stands, worked out by the compiler while it builds
// korvanex. A run puts the stamp in place of the file's field
// (stamped_pieces) and writes the three pieces.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "bulletins/stamp_field.h"

// `writer(pieces, run, line_end)` is a writer: it calls run(bytes) for each
// run of bytes of the file and line_end() for each CR LF it puts in.
//
// A stamp changes nothing a writer acts on (stamp_may_hold), so the file of a
// stamped template is its built file with the stamp in place of the field,
// as long as the template's own field holds no such character either. The
// compiler refuses a template whose field does: it is not a constant
// expression.
constexpr void check_field_passes_whole(std::string_view text) {
  const std::string_view field = field_pieces(text).stamp;
  if (!std::all_of(field.begin() + (field.empty() ? 0 : 1), field.end(),
                   stamp_may_hold)) {
    throw "the template's stamp field holds a mark, an @, a CR or an LF";
  }
}

// The size of the file that `writer` makes of `text`.
template <typename Writer>
constexpr std::size_t built_file_size(std::string_view text, Writer writer) {
  check_field_passes_whole(text);
  std::size_t size = 0;
  writer(
      field_pieces(text),
      [&size](std::string_view run) { size += run.size(); },
      [&size] { size += 2; });
  return size;
}

// The file that `writer` makes of `text`, as an array of N bytes, where bytes
// beyond the file stay zero.
template <std::size_t N, typename Writer>
constexpr std::array<char, N> built_file_array(std::string_view text,
                                               Writer writer) {
  check_field_passes_whole(text);
  std::array<char, N> file{};
  std::size_t at = 0;
  writer(
      field_pieces(text),
      [&file, &at](std::string_view run) {
        for (const char c : run) file[at++] = c;
      },
      [&file, &at] {
        file[at++] = '\r';
        file[at++] = '\n';
      });
  return file;
}
