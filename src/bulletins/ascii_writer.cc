// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/ascii_writer.h"

#include "bulletins/stamp.h"

namespace {

// Appends `text` to `file` with every line feed written as CR LF: the lines
// go in whole, one copy each, not a byte at a time.
void append_dos_lines(std::string& file, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
       lf = text.find('\n', start)) {
    file.append(text.substr(start, lf - start));
    file.append("\r\n");
    start = lf + 1;
  }
  file.append(text.substr(start));
}

}  // namespace

std::string ascii_bulletin(std::string_view bulletin_asc,
                           std::string_view stamp) {
  // The template is read as stamped without copying it first.
  const StampedPieces stamped = stamped_pieces(bulletin_asc, stamp);

  std::string file;
  // Room for a CR before a line feed in every 16 bytes, and the zero.
  file.reserve(bulletin_asc.size() + bulletin_asc.size() / 16 + 1);
  append_dos_lines(file, stamped.before);
  append_dos_lines(file, stamped.stamp);
  append_dos_lines(file, stamped.after);
  file += '\0';
  return file;
}
