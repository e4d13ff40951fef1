// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The golden files: the color and the ASCII bulletin of one fixed stamp, the
// CP437 table and the credits panel in UTF-8, kept as data in tests/golden (see the README
// there for how they are made and checked) and built into the tests, with
// what the tests need to compare a bulletin of another stamp with them.
#pragma once

#include <string>
#include <string_view>

#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"

// The stamp both golden bulletins carry: golden.stamp of the layout table.
inline constexpr Stamp kGoldenStamp{KORVANEX_GOLDEN_STAMP};

// tests/golden/news.ans, the color bulletin stamped kGoldenStamp.
extern const std::string_view GOLDEN_COLOR_BULLETIN;
// tests/golden/news.asc, the ASCII bulletin stamped kGoldenStamp.
extern const std::string_view GOLDEN_ASCII_BULLETIN;
// tests/golden/panel.utf8, the credits panel as a UTF-8 console gets it.
extern const std::string_view GOLDEN_UTF8_PANEL;
// tests/golden/cp437.utf8, the 256 CP437 bytes from 0x00 to 0xFF as a UTF-8
// console gets them: the character the DOS console shows for each, but NUL,
// BEL, BS, TAB, LF, CR and ESC as they are.
extern const std::string_view GOLDEN_CP437_TABLE;

// `golden` with `stamp` in place of the 24 bytes of kGoldenStamp in it.
std::string golden_with_stamp(std::string_view golden, std::string_view stamp);

// The 24 bytes of `file` where `golden` holds kGoldenStamp: the stamp of a
// bulletin of the same template.
std::string stamp_where_golden_has_it(std::string_view golden, std::string_view file);

// The bytes of `file`'s pieces one after the other: what a run writes.
std::string joined(const FieldPieces& file);

// What `writer` (write_color_bulletin, write_ascii_bulletin) writes for
// `stamped`, with CR LF for each line end it puts in.
template <typename Writer>
std::string written(const FieldPieces& stamped, Writer writer) {
  std::string file;
  writer(
      stamped, [&file](std::string_view run) { file.append(run); },
      [&file] { file.append("\r\n"); });
  return file;
}
